// SPDX-License-Identifier: MIT
// The program's fixed sequence from the banner to the credit line.
#pragma once

namespace zdn {

// Runs the whole program; it always ends through EndRun or another way out of the exit
// chain, never by returning.
[[noreturn]] void RunProgram();

}  // namespace zdn
