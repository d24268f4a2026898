# SPDX-License-Identifier: MIT
zdn_add_fuzzer(fuzz_door_input SOURCES door_input_fuzz.cpp LIBS zdn_door_display zdn_ansi)
