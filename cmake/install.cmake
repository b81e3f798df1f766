# Installation: the magazine program, the bundled issue laid out as it is in the build, a
# launcher that starts the magazine on it (what an SSH account's ForceCommand runs), the issue
# tools, the manual pages and the SSH serving guide with an example sshd block.
#   cmake --install build --prefix /opt/duskharbor
#     bin/duskharbor                      the program; reads the issue in the current directory
#                                         or the one it is given
#     bin/duskharbor-issue2               the launcher
#     bin/dh_packer, bin/dh_checker       build and proof a data file
#     share/duskharbor/issue2/DHB*.DAT    the issue: data file, picture viewer, pictures
#     share/man/man1/*.1                  manual pages
#     share/doc/duskharbor/               the serving guide; examples/ an sshd block, not enabled
#
# An issue's own edition instead (DH_EDITION_ISSUE=N, set by scripts/issue.sh publish): the
# reader has its issue's catalogue compiled in, so each issue carries its own, and nothing is
# installed where another issue's package (or the bundled one) installs:
#     bin/duskharbor-issueN               a symlink to the launcher
#     lib/duskharbor-issueN/              duskharbor-issueN (the launcher), duskharbor (the
#                                         reader) and issue/DHB*.DAT: the same tree as the
#                                         folder for SSH that publish makes
#     share/doc/duskharbor-issueN/        the serving guide; examples/ an sshd block
include(GNUInstallDirs)

set(DH_EDITION_ISSUE "" CACHE STRING
    "An issue's own edition: its number (the package, paths and launcher are named by it); empty for the bundled issue")
set(DH_EDITION_NAME "DUSKHARBOR" CACHE STRING "The magazine's name in an issue edition's package description")
set(DH_EDITION_RELEASE 1 CACHE STRING "An issue edition's package release (raise it to reissue a corrected issue)")
if(NOT DH_EDITION_ISSUE STREQUAL "")
  include(${CMAKE_CURRENT_LIST_DIR}/install-edition.cmake)
  return()
endif()

set(DH_INSTALL_ISSUE_DIR ${CMAKE_INSTALL_DATADIR}/duskharbor/issue2)

install(TARGETS duskharbor dh_packer dh_checker RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The picture viewer (DHB2.DAT) keeps its run bit.
install(DIRECTORY ${DH_ISSUE_DIR}/ DESTINATION ${DH_INSTALL_ISSUE_DIR} USE_SOURCE_PERMISSIONS)
# It is a program like the others: stripped too by `cmake --install --strip` and in the package.
if(CMAKE_STRIP)
  install(CODE "
    if(CMAKE_INSTALL_DO_STRIP)
      execute_process(COMMAND \"${CMAKE_STRIP}\"
        \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${DH_INSTALL_ISSUE_DIR}/DHB2.DAT\")
    endif()
  ")
endif()

# The launcher finds the issue relative to itself, so the installed tree can move.
file(RELATIVE_PATH DH_LAUNCHER_TO_ISSUE /${CMAKE_INSTALL_BINDIR} /${DH_INSTALL_ISSUE_DIR})
configure_file(${CMAKE_CURRENT_LIST_DIR}/duskharbor-issue2.in
               ${CMAKE_BINARY_DIR}/duskharbor-issue2 @ONLY)
install(PROGRAMS ${CMAKE_BINARY_DIR}/duskharbor-issue2 DESTINATION ${CMAKE_INSTALL_BINDIR})

# Manual pages and the sshd example name installed paths. The prefix is known for sure only
# when installing (a package installs under its own prefix), so they are filled in then; the
# build tree gets a copy for the configured prefix, which the manual page test reads.
set(DH_VERSION ${PROJECT_VERSION})
set(DH_MAN_SOURCE_DIR ${CMAKE_SOURCE_DIR}/man)
set(DH_MAN_PAGES duskharbor dh_packer dh_checker)
include(${CMAKE_CURRENT_LIST_DIR}/install-paths.cmake)
dh_fill_installed_paths(${CMAKE_INSTALL_PREFIX} ${CMAKE_BINARY_DIR}/man)

set(DH_INSTALLED_DOCS ${CMAKE_BINARY_DIR}/install-docs)
install(CODE "
  set(DH_VERSION \"${DH_VERSION}\")
  set(DH_MAN_SOURCE_DIR \"${DH_MAN_SOURCE_DIR}\")
  set(DH_MAN_PAGES \"${DH_MAN_PAGES}\")
  set(DH_INSTALL_ISSUE_DIR \"${DH_INSTALL_ISSUE_DIR}\")
  set(CMAKE_INSTALL_BINDIR \"${CMAKE_INSTALL_BINDIR}\")
  set(CMAKE_INSTALL_DOCDIR \"${CMAKE_INSTALL_DOCDIR}\")
  include(\"${CMAKE_CURRENT_LIST_DIR}/install-paths.cmake\")
  dh_fill_installed_paths(\"\${CMAKE_INSTALL_PREFIX}\" \"${DH_INSTALLED_DOCS}\")
")
# Compressed as Debian installs manual pages (no name or time stamp in the archive, so the
# package is the same from one build to the next); man reads them either way.
find_program(DH_GZIP gzip)
foreach(page ${DH_MAN_PAGES})
  set(installed ${DH_INSTALLED_DOCS}/${page}.1)
  if(DH_GZIP)
    install(CODE "
      execute_process(COMMAND \"${DH_GZIP}\" -9nf \"${installed}\" COMMAND_ERROR_IS_FATAL ANY)
    ")
    set(installed ${installed}.gz)
  endif()
  install(FILES ${installed} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endforeach()
install(FILES ${CMAKE_SOURCE_DIR}/docs/serving-over-ssh.md DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES ${DH_INSTALLED_DOCS}/sshd_config.d-duskharbor.conf
        DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples)

include(${CMAKE_CURRENT_LIST_DIR}/package.cmake)
