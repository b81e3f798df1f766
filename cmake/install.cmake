# Installation: the magazine program, the bundled issue laid out as it is in the build, and a
# launcher that starts the magazine inside the issue (what an SSH account's ForceCommand runs).
#   cmake --install build --prefix /opt/duskharbor
#     bin/duskharbor                      the program; reads its files from the current directory
#     bin/duskharbor-issue2               the launcher
#     share/duskharbor/issue2/DHB*.DAT    the issue: data file, picture viewer, pictures
include(GNUInstallDirs)

set(DH_INSTALL_ISSUE_DIR ${CMAKE_INSTALL_DATADIR}/duskharbor/issue2)

install(TARGETS duskharbor RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The picture viewer (DHB2.DAT) keeps its run bit.
install(DIRECTORY ${DH_ISSUE_DIR}/ DESTINATION ${DH_INSTALL_ISSUE_DIR} USE_SOURCE_PERMISSIONS)

# The launcher finds the issue relative to itself, so the installed tree can move.
file(RELATIVE_PATH DH_LAUNCHER_TO_ISSUE /${CMAKE_INSTALL_BINDIR} /${DH_INSTALL_ISSUE_DIR})
configure_file(${CMAKE_CURRENT_LIST_DIR}/duskharbor-issue2.in
               ${CMAKE_BINARY_DIR}/duskharbor-issue2 @ONLY)
install(PROGRAMS ${CMAKE_BINARY_DIR}/duskharbor-issue2 DESTINATION ${CMAKE_INSTALL_BINDIR})
