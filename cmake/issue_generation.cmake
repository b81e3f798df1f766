# The rules that make an issue from its folder (issue.toml and the files it names), shared by
# every build of the magazine. The tools are taken by target name, so a build that cannot run
# what it compiles (a cross build) passes IMPORTED executables of the same names, built
# natively; none of them links the magazine.
#
#   dh_issue_generation(
#     SOURCE        the issue folder, holding issue.toml
#     ISSUE_DIR     where DHB1.DAT and the pictures (DHB3.DAT, ...) are laid out
#     GENERATED_DIR where the catalogue header (include/menu/issue_catalogue.h), the screens
#                   and their tables (screens/) and the drawn pictures (drawn/) go
#     ISSUE_TOOL    dh_issue: the layout into catalogue, data file, pictures, screens
#     IMGCONV       imgconv: a screen into its 8000-byte table
#     PICGEN        picgen: the pictures a layout names with 'drawn'
#     ROOM          optional: every record in a room of this many bytes (dh_issue --room),
#                   the layout of scripts/issue.sh serve's own tree)
#
# Defines the INTERFACE target dh_issue_catalogue (the folder of menu/issue_catalogue.h), the
# custom target dh_issue_generated that makes everything, and in the caller's scope
# DH_SCREEN_TABLES, the three generated screen sources the menu layer compiles.
function(dh_issue_generation)
  cmake_parse_arguments(G "" "SOURCE;ISSUE_DIR;GENERATED_DIR;ISSUE_TOOL;IMGCONV;PICGEN;ROOM" "" ${ARGN})
  set(room_args)
  if(G_ROOM)
    set(room_args --room ${G_ROOM})
  endif()
  if(NOT EXISTS ${G_SOURCE}/issue.toml)
    message(FATAL_ERROR "the issue folder ${G_SOURCE} has no issue.toml "
                        "(scripts/issue.sh new DIR makes a folder to start from)")
  endif()
  set(include_dir ${G_GENERATED_DIR}/include)
  set(catalogue ${include_dir}/menu/issue_catalogue.h)
  set(depfile ${G_GENERATED_DIR}/issue.d)
  set(screens_dir ${G_GENERATED_DIR}/screens)
  set(drawn_dir ${G_GENERATED_DIR}/drawn)
  file(MAKE_DIRECTORY ${include_dir}/menu ${screens_dir} ${drawn_dir} ${G_ISSUE_DIR})

  # The pictures the project draws itself, for layouts that name them with 'drawn'.
  add_custom_command(
    OUTPUT ${drawn_dir}/drawn.stamp
    COMMAND ${G_PICGEN} --named ${drawn_dir}
    COMMAND ${CMAKE_COMMAND} -E touch ${drawn_dir}/drawn.stamp
    DEPENDS ${G_PICGEN}
    COMMENT "Drawing the project's own pictures"
    VERBATIM)

  # One step reads the layout and every source, so every problem is told at once and nothing
  # is written when anything is refused. It rewrites only files whose bytes change, and its
  # depfile names every source it read.
  set(screen_sources ${screens_dir}/menu.ans ${screens_dir}/reader.ans ${screens_dir}/closer.ans)
  add_custom_command(
    OUTPUT ${catalogue} ${G_ISSUE_DIR}/DHB1.DAT ${screen_sources}
    COMMAND ${G_ISSUE_TOOL} generate ${G_SOURCE} --drawn ${drawn_dir} --catalogue ${catalogue}
            --issue-dir ${G_ISSUE_DIR} --screens ${screens_dir} --depfile ${depfile} ${room_args}
    DEPENDS ${G_ISSUE_TOOL} ${drawn_dir}/drawn.stamp ${G_SOURCE}/issue.toml
    DEPFILE ${depfile}
    COMMENT "Making the issue from ${G_SOURCE}/issue.toml"
    VERBATIM)

  set(tables)
  foreach(triple menu:menu1:kMenu1Image reader:reader:kReaderImage closer:closer:kCloserImage)
    string(REPLACE ":" ";" triple ${triple})
    list(GET triple 0 name)
    list(GET triple 1 table)
    list(GET triple 2 symbol)
    set(out ${screens_dir}/${table}_image.cpp)
    add_custom_command(
      OUTPUT ${out}
      COMMAND ${G_IMGCONV} ${screens_dir}/${name}.ans ${out} ${symbol}
      DEPENDS ${G_IMGCONV} ${screens_dir}/${name}.ans
      COMMENT "Drawing the ${name} screen"
      VERBATIM)
    list(APPEND tables ${out})
  endforeach()

  add_custom_target(dh_issue_generated DEPENDS ${catalogue} ${G_ISSUE_DIR}/DHB1.DAT ${tables})
  add_library(dh_issue_catalogue INTERFACE)
  target_include_directories(dh_issue_catalogue INTERFACE ${include_dir})
  add_dependencies(dh_issue_catalogue dh_issue_generated)
  set(DH_SCREEN_TABLES ${tables} PARENT_SCOPE)
endfunction()
