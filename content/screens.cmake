# The three screen images: ANSI art sources turned into the program's 8000-byte tables by
# imgconv, which draws them with our own console device. The tables are compiled into the
# menu layer's library, beside the code that draws them.
cmake_policy(SET CMP0118 NEW)  # the generated sources are used from the top directory

set(DH_SCREEN_GEN_DIR ${CMAKE_BINARY_DIR}/generated/screens)
file(MAKE_DIRECTORY ${DH_SCREEN_GEN_DIR})
set(DH_SCREEN_TABLES)
foreach(pair menu1:kMenu1Image reader:kReaderImage closer:kCloserImage)
  string(REPLACE ":" ";" pair ${pair})
  list(GET pair 0 name)
  list(GET pair 1 symbol)
  set(src ${CMAKE_CURRENT_LIST_DIR}/screens/${name}.ans)
  set(out ${DH_SCREEN_GEN_DIR}/${name}_image.cpp)
  add_custom_command(
    OUTPUT ${out}
    COMMAND imgconv ${src} ${out} ${symbol}
    DEPENDS imgconv ${src}
    COMMENT "Drawing screen image ${name}.ans"
    VERBATIM)
  list(APPEND DH_SCREEN_TABLES ${out})
endforeach()

add_custom_target(dh_screen_tables DEPENDS ${DH_SCREEN_TABLES})
target_sources(dh_menu PRIVATE ${DH_SCREEN_TABLES})
add_dependencies(dh_menu dh_screen_tables)
