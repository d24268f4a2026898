# SPDX-License-Identifier: MIT
# The tools some tests and benchmarks need besides the compiler: GoogleTest, Google Benchmark,
# libvterm, tmux, Xvfb, valgrind... A missing tool never stops the configure: what needs it is
# not built, the configure says why, and CTest reports a skipped test that names the tool and
# its Debian package. With ZDN_REQUIRE_TEST_TOOLS (CI) a missing tool is an error instead, so
# that no test is skipped there unseen.

# zdn_find_test_tool(<name> DEBIAN <package>
#                    PROGRAM <program> | PKG_CONFIG <module> | CMAKE_PACKAGE <package> [TARGETS ...])
# Looks for a tool once. ZDN_TOOL_<name> is then the program's path, the imported target
# PkgConfig::ZDN_<name> of a pkg-config module, or TRUE for a CMake package that brought the
# TARGETS named; ZDN_TOOL_<name>_MISSING says how to get it when it is not there.
function(zdn_find_test_tool name)
  cmake_parse_arguments(ARG "" "DEBIAN;PROGRAM;PKG_CONFIG;CMAKE_PACKAGE" "TARGETS" ${ARGN})
  if(DEFINED ZDN_TOOL_${name} OR DEFINED ZDN_TOOL_${name}_MISSING)
    return()
  endif()
  set(found "")
  if(ARG_PROGRAM)
    find_program(ZDN_${name}_PROGRAM ${ARG_PROGRAM})
    if(ZDN_${name}_PROGRAM)
      set(found ${ZDN_${name}_PROGRAM})
    endif()
  elseif(ARG_PKG_CONFIG)
    find_package(PkgConfig QUIET)
    if(PkgConfig_FOUND)
      pkg_check_modules(ZDN_${name} QUIET IMPORTED_TARGET GLOBAL ${ARG_PKG_CONFIG})
      if(ZDN_${name}_FOUND)
        set(found PkgConfig::ZDN_${name})
      endif()
    endif()
  elseif(ARG_CMAKE_PACKAGE)
    find_package(${ARG_CMAKE_PACKAGE} QUIET GLOBAL)
    if(${ARG_CMAKE_PACKAGE}_FOUND)
      set(found TRUE)
      foreach(target IN LISTS ARG_TARGETS)
        if(NOT TARGET ${target})
          set(found "")
        endif()
      endforeach()
    endif()
  else()
    message(FATAL_ERROR "zdn_find_test_tool(${name}): say how to find it")
  endif()

  if(found)
    set(ZDN_TOOL_${name} "${found}" PARENT_SCOPE)
    return()
  endif()
  set(missing "${name} is not installed (Debian package ${ARG_DEBIAN})")
  if(ZDN_REQUIRE_TEST_TOOLS)
    message(FATAL_ERROR "${missing}; ZDN_REQUIRE_TEST_TOOLS asks for every test tool")
  endif()
  set(ZDN_TOOL_${name}_MISSING "${missing}" PARENT_SCOPE)
endfunction()

# zdn_missing_test_tools(<out> <tool>...): why the tools cannot all be used, or empty when they
# can. Each tool must have been looked for.
function(zdn_missing_test_tools out)
  set(reasons "")
  foreach(tool IN LISTS ARGN)
    if(DEFINED ZDN_TOOL_${tool}_MISSING)
      list(APPEND reasons "${ZDN_TOOL_${tool}_MISSING}")
    elseif(NOT DEFINED ZDN_TOOL_${tool})
      message(FATAL_ERROR "the test tool ${tool} was never looked for (zdn_find_test_tool)")
    endif()
  endforeach()
  list(JOIN reasons "; " reasons)
  set(${out} "${reasons}" PARENT_SCOPE)
endfunction()

# zdn_skip_for_missing_tools(<what> <reasons>): says at the configure that <what> is not built,
# and leaves CTest a test of that name that reports itself skipped with the reasons.
function(zdn_skip_for_missing_tools what reasons)
  message(STATUS "Not building ${what}: ${reasons}")
  add_test(NAME ${what}.NotBuilt COMMAND ${CMAKE_COMMAND} -E echo "Skipped: ${reasons}")
  set_tests_properties(${what}.NotBuilt PROPERTIES SKIP_REGULAR_EXPRESSION "Skipped: ")
endfunction()

# Every tool the tests and benchmarks use, in one place.
zdn_find_test_tool(GoogleTest CMAKE_PACKAGE GTest TARGETS GTest::gtest_main GTest::gmock
                   DEBIAN "libgtest-dev and libgmock-dev")
zdn_find_test_tool(GoogleBenchmark CMAKE_PACKAGE benchmark TARGETS benchmark::benchmark
                   DEBIAN libbenchmark-dev)
zdn_find_test_tool(libvterm PKG_CONFIG vterm DEBIAN libvterm-dev)
zdn_find_test_tool(Xlib PKG_CONFIG x11 DEBIAN libx11-dev)
zdn_find_test_tool(tmux PROGRAM tmux DEBIAN tmux)
zdn_find_test_tool(screen PROGRAM screen DEBIAN screen)
zdn_find_test_tool(Xvfb PROGRAM Xvfb DEBIAN xvfb)
zdn_find_test_tool(valgrind PROGRAM valgrind DEBIAN valgrind)
# Tools that tests look for as they run, skipping a case without them; looked for here too, so
# that ZDN_REQUIRE_TEST_TOOLS stops the configure where one is missing.
zdn_find_test_tool(xterm PROGRAM xterm DEBIAN xterm)
zdn_find_test_tool(mlterm PROGRAM mlterm DEBIAN mlterm)
zdn_find_test_tool(weston PROGRAM weston DEBIAN weston)
zdn_find_test_tool(xdotool PROGRAM xdotool DEBIAN xdotool)
zdn_find_test_tool(setxkbmap PROGRAM setxkbmap DEBIAN x11-xkb-utils)
zdn_find_test_tool(openbox PROGRAM openbox DEBIAN openbox)
zdn_find_test_tool(telnet PROGRAM telnet DEBIAN telnet)
zdn_find_test_tool(systemd-socket-activate PROGRAM systemd-socket-activate DEBIAN systemd)
