# The pictures and the picture viewer: picgen draws DHB3.DAT..DHB6.DAT into the issue, and
# picview goes in as DHB2.DAT with its run bit. Both re-run when their programs change.
set(DH_PICTURE_FILES
  ${DH_ISSUE_DIR}/DHB3.DAT ${DH_ISSUE_DIR}/DHB4.DAT ${DH_ISSUE_DIR}/DHB5.DAT ${DH_ISSUE_DIR}/DHB6.DAT)
add_custom_command(
  OUTPUT ${DH_PICTURE_FILES}
  COMMAND picgen ${DH_ISSUE_DIR}
  DEPENDS picgen
  COMMENT "Drawing the pictures DHB3.DAT to DHB6.DAT"
  VERBATIM)
add_custom_command(
  OUTPUT ${DH_ISSUE_DIR}/DHB2.DAT
  COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:picview> ${DH_ISSUE_DIR}/DHB2.DAT
  COMMAND chmod 0755 ${DH_ISSUE_DIR}/DHB2.DAT
  DEPENDS picview
  COMMENT "Installing the picture viewer as DHB2.DAT"
  VERBATIM)
add_custom_target(dh_pictures DEPENDS ${DH_PICTURE_FILES} ${DH_ISSUE_DIR}/DHB2.DAT)
add_dependencies(issue dh_pictures)
