# The window display, built where SDL2 is there to build it with.
find_package(PkgConfig QUIET)
if(PkgConfig_FOUND)
  pkg_check_modules(SDL2 QUIET IMPORTED_TARGET sdl2)
endif()
if(SDL2_FOUND)
  find_package(PNG REQUIRED)
  find_package(Threads REQUIRED)
  # The icon goes into the program as bytes of its PNG file.
  set(icon_png ${PROJECT_SOURCE_DIR}/assets/zdnapp.png)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${icon_png})
  file(READ ${icon_png} icon_hex HEX)
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," icon_bytes "${icon_hex}")
  file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/window_icon_png.inc "${icon_bytes}\n")
  add_library(zdn_window_display STATIC
    ${CMAKE_CURRENT_LIST_DIR}/window.cpp
    ${CMAKE_CURRENT_LIST_DIR}/window_connection.cpp
    ${CMAKE_CURRENT_LIST_DIR}/window_icon.cpp
    ${CMAKE_CURRENT_LIST_DIR}/window_keys.cpp
    ${CMAKE_CURRENT_LIST_DIR}/window_scale.cpp
    ${CMAKE_CURRENT_LIST_DIR}/window_screen.cpp
    ${CMAKE_CURRENT_LIST_DIR}/window_suspend.cpp
  )
  target_include_directories(zdn_window_display PRIVATE ${CMAKE_CURRENT_BINARY_DIR})
  target_link_libraries(zdn_window_display PUBLIC zdn_platform zdn_render PkgConfig::SDL2
                        PRIVATE PNG::PNG ${CMAKE_DL_LIBS} Threads::Threads)
else()
  message(STATUS "SDL2 not found: zdnapp is built without the window display")
endif()
