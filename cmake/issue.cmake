# The issue this build makes and compiles in: DH_ISSUE_SOURCE names its folder (the bundled
# issue 2 in content/ by default; scripts/issue.sh build passes another). Its catalogue is
# compiled into the menu layer, and the issue is laid out in DH_ISSUE_DIR: the data file, the
# picture viewer as DHB2.DAT and the pictures.
set(DH_ISSUE_SOURCE ${CMAKE_SOURCE_DIR}/content CACHE PATH
    "The issue folder the magazine is built for: its issue.toml and the files it names")
file(REAL_PATH ${DH_ISSUE_SOURCE} DH_ISSUE_SOURCE_DIR BASE_DIRECTORY ${CMAKE_SOURCE_DIR})
set(DH_ISSUE_DIR ${CMAKE_BINARY_DIR}/issue CACHE INTERNAL "")
# 0 lays the issue out as its layout says; scripts/issue.sh serve's tree gives every record a
# room of this many bytes, so an edited article needs no new program.
set(DH_ISSUE_ROOM 0 CACHE STRING "Bytes of room for every record (a live preview's layout), or 0")

include(${CMAKE_CURRENT_LIST_DIR}/issue_generation.cmake)
dh_issue_generation(
  SOURCE ${DH_ISSUE_SOURCE_DIR}
  ISSUE_DIR ${DH_ISSUE_DIR}
  GENERATED_DIR ${CMAKE_BINARY_DIR}/generated
  ISSUE_TOOL dh_issue
  IMGCONV imgconv
  PICGEN picgen
  ROOM ${DH_ISSUE_ROOM})
target_sources(dh_menu PRIVATE ${DH_SCREEN_TABLES})
target_link_libraries(dh_menu PUBLIC dh_issue_catalogue)

# The picture viewer goes in as DHB2.DAT with its run bit; a browser build shows pictures
# itself and has no use for it.
add_custom_command(
  OUTPUT ${DH_ISSUE_DIR}/DHB2.DAT
  COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:picview> ${DH_ISSUE_DIR}/DHB2.DAT
  COMMAND chmod 0755 ${DH_ISSUE_DIR}/DHB2.DAT
  DEPENDS picview
  COMMENT "Installing the picture viewer as DHB2.DAT"
  VERBATIM)
add_custom_target(issue ALL DEPENDS ${DH_ISSUE_DIR}/DHB2.DAT)
add_dependencies(issue dh_issue_generated)
