# SPDX-License-Identifier: MIT
zdn_add_fuzzer(fuzz_pcx SOURCES pcx_fuzz.cpp LIBS zdn_picture)
