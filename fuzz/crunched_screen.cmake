# SPDX-License-Identifier: MIT
zdn_add_fuzzer(fuzz_crunched_screen SOURCES crunched_screen_fuzz.cpp LIBS zdn_textscreens)
