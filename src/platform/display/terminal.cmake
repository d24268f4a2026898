# The terminal display: libchafa turns the title picture into cells or sixels, zlib packs it
# for kitty's protocol, terminfo tells the colours.
find_package(PkgConfig REQUIRED)
pkg_check_modules(CHAFA REQUIRED IMPORTED_TARGET chafa)
pkg_check_modules(TINFO REQUIRED IMPORTED_TARGET tinfo)
find_package(ZLIB REQUIRED)

add_library(zdn_terminal_display STATIC
  ${CMAKE_CURRENT_LIST_DIR}/terminal_chafa.cpp
  ${CMAKE_CURRENT_LIST_DIR}/terminal_colour.cpp
  ${CMAKE_CURRENT_LIST_DIR}/terminal_display.cpp
  ${CMAKE_CURRENT_LIST_DIR}/terminal_features.cpp
  ${CMAKE_CURRENT_LIST_DIR}/terminal_frame.cpp
  ${CMAKE_CURRENT_LIST_DIR}/terminal_image.cpp
  ${CMAKE_CURRENT_LIST_DIR}/terminal_keys.cpp
  ${CMAKE_CURRENT_LIST_DIR}/terminal_layout.cpp
  ${CMAKE_CURRENT_LIST_DIR}/terminal_pacing.cpp
  ${CMAKE_CURRENT_LIST_DIR}/terminal_screen.cpp
  ${CMAKE_CURRENT_LIST_DIR}/terminal_terminfo.cpp
  ${CMAKE_CURRENT_LIST_DIR}/terminal_tty.cpp
)
target_link_libraries(zdn_terminal_display PUBLIC zdn_platform
  PRIVATE zdn_render PkgConfig::CHAFA PkgConfig::TINFO ZLIB::ZLIB)
