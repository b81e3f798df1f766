# A Debian package of the installation (`cpack -G DEB` in the build tree; scripts/package.sh
# wraps it). Its dependencies are computed from the shared libraries the program, the tools and
# the picture viewer link (dpkg-shlibdeps, from dpkg-dev), never listed by hand. An issue's own
# edition (install-edition.cmake) names and describes its package before this; the rest is
# shared.
set(CPACK_PACKAGE_VENDOR "DUSKHARBOR")
set(CPACK_PACKAGE_CONTACT "DUSKHARBOR developers <duskharbor@example.org>")
if(NOT DEFINED CPACK_PACKAGE_NAME)
  set(CPACK_PACKAGE_NAME duskharbor)
  set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
  set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "DUSKHARBOR Magazine issue 2, a text-mode disk magazine")
  set(CPACK_PACKAGE_DESCRIPTION
      "The reader program of a 1990s DOS text-mode disk magazine, re-created to run in a Linux\n\
terminal, locally or over SSH, as it ran on a PC with a colour text screen, an ANSI\n\
console driver and a mouse. With the issue itself (articles, ANSI art, pictures and\n\
their viewer), a launcher fit to be an SSH account's forced command, and the tools\n\
that build and proof the issue's data file.")
endif()
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SUGGESTS openssh-server)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
include(CPack)
