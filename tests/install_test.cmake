# SPDX-License-Identifier: MIT
# Installs the build into a fresh prefix and runs the installed program headless.
#   cmake -DBUILD_DIR=... -DSOURCE_DIR=... -DPREFIX=... [-DEMULATOR=...] -P install_test.cmake
# EMULATOR runs the program of a cross build (qemu-aarch64, qemu-arm).
file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${PREFIX}
                RESULT_VARIABLE installed OUTPUT_QUIET)
if(NOT installed EQUAL 0)
  message(FATAL_ERROR "cmake --install failed")
endif()
foreach(file bin/zdnapp share/man/man1/zdnapp.1.gz share/applications/zdnapp.desktop
             share/doc/zdnapp/copyright share/doc/zdnapp/changelog.gz)
  if(NOT EXISTS ${PREFIX}/${file})
    message(FATAL_ERROR "not installed: ${file}")
  endif()
endforeach()
execute_process(COMMAND ${EMULATOR} ${PREFIX}/bin/zdnapp --display=headless --keys=${SOURCE_DIR}/examples/quit.keys
                INPUT_FILE /dev/null OUTPUT_VARIABLE output RESULT_VARIABLE ran
                WORKING_DIRECTORY ${PREFIX})
if(NOT ran EQUAL 0 OR NOT output STREQUAL "Coded by: Dusk Warden.  Press Enter. ")
  message(FATAL_ERROR "the installed program ended with ${ran} after '${output}'")
endif()
file(REMOVE_RECURSE ${PREFIX})
