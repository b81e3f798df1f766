# The data file DHB1.DAT: the three articles and the three art ads, each placed by the packer
# at the offset the program's catalogue reads it from. A source that breaks a limit fails the
# build with the packer's message, which names the source file and line.
set(DH_DATAFILE ${DH_ISSUE_DIR}/DHB1.DAT)
# Article number = source, relative to the top of the tree.
set(DH_DATAFILE_SOURCES
  1=content/articles/about.txt
  2=content/articles/beatings.txt
  3=content/articles/this_month.txt
  6=content/art/ad6.ans
  7=content/art/ad7.ans
  8=content/art/ad8.ans)
set(DH_DATAFILE_DEPENDS)
foreach(src ${DH_DATAFILE_SOURCES})
  string(REGEX REPLACE "^[0-9]+=" "${CMAKE_SOURCE_DIR}/" path ${src})
  list(APPEND DH_DATAFILE_DEPENDS ${path})
endforeach()

add_custom_command(OUTPUT ${DH_DATAFILE}
  COMMAND dh_packer -o ${DH_DATAFILE} ${DH_DATAFILE_SOURCES}
  WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}
  DEPENDS dh_packer ${DH_DATAFILE_DEPENDS}
  COMMENT "Packing the data file DHB1.DAT"
  VERBATIM)
add_custom_target(datafile DEPENDS ${DH_DATAFILE})
add_dependencies(issue datafile)
