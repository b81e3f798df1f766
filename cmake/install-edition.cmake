# An issue's own edition (included by install.cmake when DH_EDITION_ISSUE names its number):
# the package duskharbor-issueN, installable beside the bundled package and beside any other
# issue's, because every file it ships is under a name of its own. The launcher, the reader and
# the issue sit in one folder, lib/duskharbor-issueN, in the same shape as the folder for SSH
# that scripts/issue.sh publish makes, so one configured launcher serves both.
if(NOT DH_EDITION_ISSUE MATCHES "^[1-9][0-9]?[0-9]?[0-9]?$")
  message(FATAL_ERROR "DH_EDITION_ISSUE must be an issue number, 1 to 9999 (is '${DH_EDITION_ISSUE}')")
endif()
if(NOT DH_EDITION_RELEASE MATCHES "^[1-9][0-9]*$")
  message(FATAL_ERROR "DH_EDITION_RELEASE must be a number from 1 (is '${DH_EDITION_RELEASE}')")
endif()
set(DH_EDITION duskharbor-issue${DH_EDITION_ISSUE})
# lib/, not the multiarch library folder: a package's private programs go in /usr/lib/PACKAGE.
set(DH_EDITION_DIR lib/${DH_EDITION})
set(DH_EDITION_DOCDIR ${CMAKE_INSTALL_DATAROOTDIR}/doc/${DH_EDITION})

install(TARGETS duskharbor RUNTIME DESTINATION ${DH_EDITION_DIR})
# The picture viewer (DHB2.DAT) keeps its run bit.
install(DIRECTORY ${DH_ISSUE_DIR}/ DESTINATION ${DH_EDITION_DIR}/issue USE_SOURCE_PERMISSIONS)
if(CMAKE_STRIP)
  install(CODE "
    if(CMAKE_INSTALL_DO_STRIP)
      execute_process(COMMAND \"${CMAKE_STRIP}\"
        \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${DH_EDITION_DIR}/issue/DHB2.DAT\")
    endif()
  ")
endif()

# The launcher beside the reader, the issue in issue/ below them; on the PATH by a symlink,
# which the launcher resolves to find its folder.
set(DH_LAUNCHER_TO_ISSUE issue)
configure_file(${CMAKE_CURRENT_LIST_DIR}/duskharbor-issue2.in ${CMAKE_BINARY_DIR}/edition/${DH_EDITION} @ONLY)
install(PROGRAMS ${CMAKE_BINARY_DIR}/edition/${DH_EDITION} DESTINATION ${DH_EDITION_DIR})
file(RELATIVE_PATH DH_BIN_TO_LAUNCHER /${CMAKE_INSTALL_BINDIR} /${DH_EDITION_DIR}/${DH_EDITION})
install(CODE "
  file(MAKE_DIRECTORY \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}\")
  file(CREATE_LINK \"${DH_BIN_TO_LAUNCHER}\"
       \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/${DH_EDITION}\" SYMBOLIC)
")

# The serving guide and an sshd block naming this issue's launcher, filled in when installing
# (a package installs under its own prefix).
set(DH_INSTALLED_DOCS ${CMAKE_BINARY_DIR}/edition/docs)
install(CODE "
  set(DH_FULL_DOC_DIR \"\${CMAKE_INSTALL_PREFIX}/${DH_EDITION_DOCDIR}\")
  set(DH_FULL_LAUNCHER \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/${DH_EDITION}\")
  configure_file(\"${CMAKE_CURRENT_LIST_DIR}/sshd-duskharbor.conf.in\"
                 \"${DH_INSTALLED_DOCS}/sshd_config.d-${DH_EDITION}.conf\" @ONLY)
")
install(FILES ${CMAKE_SOURCE_DIR}/docs/serving-over-ssh.md DESTINATION ${DH_EDITION_DOCDIR})
install(FILES ${DH_INSTALLED_DOCS}/sshd_config.d-${DH_EDITION}.conf DESTINATION ${DH_EDITION_DOCDIR}/examples)

set(CPACK_PACKAGE_NAME ${DH_EDITION})
set(CPACK_PACKAGE_VERSION ${DH_EDITION_ISSUE}.0)
set(CPACK_DEBIAN_PACKAGE_RELEASE ${DH_EDITION_RELEASE})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${DH_EDITION_NAME} Magazine issue ${DH_EDITION_ISSUE}, a text-mode disk magazine")
set(CPACK_PACKAGE_DESCRIPTION
    "Issue ${DH_EDITION_ISSUE} of ${DH_EDITION_NAME} Magazine in the reader program of a 1990s DOS\n\
text-mode disk magazine, re-created to run in a Linux terminal, locally or over SSH.\n\
With the issue itself (articles, ANSI art, pictures and their viewer) and its\n\
launcher, duskharbor-issue${DH_EDITION_ISSUE}, fit to be an SSH account's forced command.\n\
Installs beside the packages of other issues.")
# The bundled package ships issue 2's launcher under the same name.
if(DH_EDITION_ISSUE STREQUAL "2")
  set(CPACK_DEBIAN_PACKAGE_CONFLICTS duskharbor)
endif()
include(${CMAKE_CURRENT_LIST_DIR}/package.cmake)
