# Fills the installed paths into the manual pages and the sshd example, for an installation
# under `prefix`, writing them to `out_dir`. Used at configure time and again when installing,
# where the prefix may differ (a package installs under its own). Needs DH_VERSION,
# DH_MAN_SOURCE_DIR, DH_MAN_PAGES, DH_INSTALL_ISSUE_DIR, CMAKE_INSTALL_BINDIR and
# CMAKE_INSTALL_DOCDIR.
function(dh_fill_installed_paths prefix out_dir)
  set(DH_FULL_ISSUE_DIR ${prefix}/${DH_INSTALL_ISSUE_DIR})
  set(DH_FULL_DOC_DIR ${prefix}/${CMAKE_INSTALL_DOCDIR})
  set(DH_FULL_LAUNCHER ${prefix}/${CMAKE_INSTALL_BINDIR}/duskharbor-issue2)
  foreach(page ${DH_MAN_PAGES})
    configure_file(${DH_MAN_SOURCE_DIR}/${page}.1 ${out_dir}/${page}.1 @ONLY)
  endforeach()
  configure_file(${CMAKE_CURRENT_FUNCTION_LIST_DIR}/sshd-duskharbor.conf.in
                 ${out_dir}/sshd_config.d-duskharbor.conf @ONLY)
endfunction()
