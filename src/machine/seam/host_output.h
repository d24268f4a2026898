// SPDX-License-Identifier: MIT
// Writing to the host: whole texts to a file descriptor, and the text a DOS screen leaves in
// sight when a program ends.
#pragma once

#include <string>
#include <string_view>

#include "machine/hardware/machine.h"

namespace zdn {

// Writes all of `text`, going on after interruptions. Returns 0, the error number of a failed
// write, or -1 when the descriptor took nothing.
int WriteAll(int fd, std::string_view text);

// Writes all of `text` to the host's standard output; a failure is recorded for IoCheck.
void WriteToStandardOutput(std::string_view text);

// The text page's rows up to the cursor as UTF-8 lines without trailing blanks, each ended by
// "\n": what stays on a DOS screen when the program ends (the credit line). Nothing in graphics
// mode; every row when the cursor is off the page.
std::string PageTextUpToCursor(const Machine& machine);

}  // namespace zdn
