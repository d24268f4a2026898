# SPDX-License-Identifier: MIT
# In a cross build the tools the build itself runs (embed_asset, header_art_cp437,
# crunch_screen, draw_text_screens, write_manual_page) must run on the build machine: a native build of this same
# source tree makes them in <build>/host-tools, and the cross build imports them under their own
# names, so the build's commands and the tests that run them need no change. The native build
# has the same displays, so that the manual page it writes lists the same options.
include(ExternalProject)
set(zdn_host_tools embed_asset header_art_cp437 crunch_screen draw_text_screens
    write_manual_page)
set(zdn_host_tools_dir ${PROJECT_BINARY_DIR}/host-tools)
set(zdn_host_tool_files "")
foreach(tool IN LISTS zdn_host_tools)
  list(APPEND zdn_host_tool_files ${zdn_host_tools_dir}/tools/${tool})
endforeach()
ExternalProject_Add(zdn_host_tools_build
  SOURCE_DIR ${PROJECT_SOURCE_DIR}
  BINARY_DIR ${zdn_host_tools_dir}
  CMAKE_ARGS -DCMAKE_BUILD_TYPE=${CMAKE_BUILD_TYPE} -DBUILD_TESTING=OFF
             -DCMAKE_COMPILE_WARNING_AS_ERROR=${CMAKE_COMPILE_WARNING_AS_ERROR}
             -DZDN_TERMINAL_DISPLAY=${ZDN_TERMINAL_DISPLAY}
             -DZDN_WINDOW_DISPLAY=${ZDN_WINDOW_DISPLAY} -DZDN_DOOR_DISPLAY=${ZDN_DOOR_DISPLAY}
             -DZDN_SNAPSHOTS=${ZDN_SNAPSHOTS}
  BUILD_COMMAND ${CMAKE_COMMAND} --build ${zdn_host_tools_dir} --target ${zdn_host_tools}
  INSTALL_COMMAND ""
  # Always asks the native build, which is quick when nothing changed, so that an edited tool
  # is rebuilt and what it makes is made again.
  BUILD_ALWAYS ON
  BUILD_BYPRODUCTS ${zdn_host_tool_files})
foreach(tool IN LISTS zdn_host_tools)
  add_executable(${tool} IMPORTED GLOBAL)
  set_target_properties(${tool} PROPERTIES IMPORTED_LOCATION ${zdn_host_tools_dir}/tools/${tool})
  add_dependencies(${tool} zdn_host_tools_build)
endforeach()
