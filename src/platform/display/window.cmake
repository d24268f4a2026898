# The window display, built where SDL2 is there to build it with.
find_package(PkgConfig QUIET)
if(PkgConfig_FOUND)
  pkg_check_modules(SDL2 QUIET IMPORTED_TARGET sdl2)
endif()
if(SDL2_FOUND)
  add_library(zdn_window_display STATIC
    ${CMAKE_CURRENT_LIST_DIR}/window.cpp
    ${CMAKE_CURRENT_LIST_DIR}/window_keys.cpp
    ${CMAKE_CURRENT_LIST_DIR}/window_screen.cpp
  )
  target_link_libraries(zdn_window_display PUBLIC zdn_platform zdn_render PkgConfig::SDL2)
else()
  message(STATUS "SDL2 not found: zdnapp is built without the window display")
endif()
