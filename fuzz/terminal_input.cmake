# SPDX-License-Identifier: MIT
zdn_add_fuzzer(fuzz_terminal_input SOURCES terminal_input_fuzz.cpp LIBS zdn_terminal_display zdn_ansi)
