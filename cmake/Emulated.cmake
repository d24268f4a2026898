# SPDX-License-Identifier: MIT
# zdn_runnable_path(<out> <target>): a path that runs the executable <target> on this machine.
# That is the program itself, but in a cross build whose tests run under an emulator
# (CMAKE_CROSSCOMPILING_EMULATOR) it is a script that runs it under that emulator: without
# binfmt_misc the kernel cannot start an ARM program that a test, a shell or tmux execs, and a
# script it can. The script execs, so the emulator keeps the process id, the signals and the
# exit status of the program it runs. An imported tool (cmake/HostTools.cmake) is native.
function(zdn_runnable_path out target)
  get_target_property(imported ${target} IMPORTED)
  if(NOT CMAKE_CROSSCOMPILING_EMULATOR OR imported)
    set(${out} "$<TARGET_FILE:${target}>" PARENT_SCOPE)
    return()
  endif()
  set(emulator "")
  foreach(word IN LISTS CMAKE_CROSSCOMPILING_EMULATOR)
    string(APPEND emulator "'${word}' ")
  endforeach()
  set(script ${PROJECT_BINARY_DIR}/emulated/${target})
  # One script for each target, however many tests ask for it.
  get_property(made GLOBAL PROPERTY ZDN_EMULATED_${target})
  set(${out} ${script} PARENT_SCOPE)
  if(made)
    return()
  endif()
  set_property(GLOBAL PROPERTY ZDN_EMULATED_${target} TRUE)
  file(GENERATE OUTPUT ${script}
       CONTENT "#!/bin/sh\nexec ${emulator}'$<TARGET_FILE:${target}>' \"$@\"\n"
       FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                        WORLD_READ WORLD_EXECUTE)
endfunction()
