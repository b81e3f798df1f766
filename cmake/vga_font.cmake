# The VGA font's glyph tables for the browser host, converted at build time from Debian's
# console fonts (console-data's default8x16, the PC's ROM font, and console-setup's Uni2-VGA8
# for the 50-line mode). Sets DH_VGA_FONT_CPP to the generated source.
set(DH_FONT16 /usr/share/consolefonts/default8x16.psf.gz CACHE FILEPATH "8x16 code page 437 console font")
set(DH_FONT8 /usr/share/consolefonts/Uni2-VGA8.psf.gz CACHE FILEPATH "8x8 console font with a Unicode table")
foreach(font ${DH_FONT16} ${DH_FONT8})
  if(NOT EXISTS ${font})
    message(FATAL_ERROR "${font} is missing: install console-data and console-setup-linux "
                        "(scripts/install-deps.sh)")
  endif()
endforeach()
find_package(Python3 REQUIRED COMPONENTS Interpreter)
set(DH_VGA_FONT_CPP ${CMAKE_BINARY_DIR}/generated/vga_font.cpp)
add_custom_command(
  OUTPUT ${DH_VGA_FONT_CPP}
  COMMAND Python3::Interpreter ${DH_SOURCE_ROOT}/tools/webfont/psf_to_cpp.py
          ${DH_SOURCE_ROOT}/src/platform/cp437.cpp ${DH_FONT16} ${DH_FONT8} ${DH_VGA_FONT_CPP}
  DEPENDS ${DH_SOURCE_ROOT}/tools/webfont/psf_to_cpp.py ${DH_SOURCE_ROOT}/src/platform/cp437.cpp
          ${DH_FONT16} ${DH_FONT8}
  COMMENT "Converting the VGA font for the browser host"
  VERBATIM)
