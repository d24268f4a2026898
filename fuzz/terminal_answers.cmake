# SPDX-License-Identifier: MIT
zdn_add_fuzzer(fuzz_terminal_answers SOURCES terminal_answers_fuzz.cpp LIBS zdn_terminal_display zdn_ansi)
