# SPDX-License-Identifier: MIT
# GCC 12 at -O3 (Release) warns inside libstdc++'s own code that these test files inline:
# -Wrestrict on "literal" + std::string, which it takes for an overlapping copy, and
# -Warray-bounds and -Wstringop-overread on vector::insert and vector::resize just past a
# vector's end. They are known false positives of that compiler and the code is correct; so
# only these files are spared only the warnings they give, and only with GCC 12.
if(NOT (CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_GREATER_EQUAL 12
        AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13))
  return()
endif()

# target (a test binary, or the support library the tests share), file under tests/, warning
set(zdn_gcc12_false_positives
  flow_tests              program/flow/role_menu_test.cpp                   restrict
  flow_tests              program/flow/menu_path_test.cpp                   restrict
  questionnaire_tests     program/questionnaire/application_run_test.cpp    restrict
  reliability_tests       reliability/paste_test.cpp                        restrict
  reliability_tmux_tests  reliability/signal_stage_test.cpp                 restrict
  zdn_test_support        support/tmux_session.cpp                          restrict
  terminal_tmux_tests     displays/terminal/tmux_run_test.cpp               restrict
  window_xvfb_tests       displays/window/x_screen.cpp                      restrict
  picture_tests           program/picture/pcx_loader_test.cpp               array-bounds
  picture_tests           program/picture/pcx_loader_test.cpp               stringop-overread
  textscreens_tests       program/textscreens/screen_cruncher_test.cpp      array-bounds
)
while(zdn_gcc12_false_positives)
  list(POP_FRONT zdn_gcc12_false_positives target file warning)
  if(TARGET ${target})
    set_property(SOURCE ${CMAKE_CURRENT_LIST_DIR}/${file} TARGET_DIRECTORY ${target} APPEND
                 PROPERTY COMPILE_OPTIONS -Wno-${warning})
  endif()
endwhile()
