# The data file DHB1.DAT: the three articles and the three art ads, each placed by the packer
# at the offset the program's catalogue reads it from. A source that breaks a limit fails the
# build with the packer's message.
set(DH_DATAFILE ${DH_ISSUE_DIR}/DHB1.DAT)
set(DH_DATAFILE_SOURCES
  1=${CMAKE_CURRENT_LIST_DIR}/articles/about.txt
  2=${CMAKE_CURRENT_LIST_DIR}/articles/beatings.txt
  3=${CMAKE_CURRENT_LIST_DIR}/articles/specials.txt
  6=${CMAKE_CURRENT_LIST_DIR}/art/ad6.ans
  7=${CMAKE_CURRENT_LIST_DIR}/art/ad7.ans
  8=${CMAKE_CURRENT_LIST_DIR}/art/ad8.ans)
set(DH_DATAFILE_DEPENDS)
foreach(src ${DH_DATAFILE_SOURCES})
  string(REGEX REPLACE "^[0-9]+=" "" path ${src})
  list(APPEND DH_DATAFILE_DEPENDS ${path})
endforeach()

add_custom_command(OUTPUT ${DH_DATAFILE}
  COMMAND dh_packer -o ${DH_DATAFILE} ${DH_DATAFILE_SOURCES}
  DEPENDS dh_packer ${DH_DATAFILE_DEPENDS}
  COMMENT "Packing the data file DHB1.DAT"
  VERBATIM)
add_custom_target(datafile DEPENDS ${DH_DATAFILE})
add_dependencies(issue datafile)
