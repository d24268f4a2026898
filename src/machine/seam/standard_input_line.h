// SPDX-License-Identifier: MIT
// The line that DOS's line input reads from the standard input before the console is started
// (the banner's Enter).
#pragma once

#include <cstddef>
#include <string>

namespace zdn {

// Reads up to the line's end (or the input's end): at most `capacity` bytes of it are kept,
// the rest is read and dropped, a CR is dropped wherever it stands. Ctrl+C (SIGINT) meanwhile
// ends the run as Ctrl+Break does; a read error is recorded for IoCheck.
std::string ReadStandardInputLine(std::size_t capacity);

}  // namespace zdn
