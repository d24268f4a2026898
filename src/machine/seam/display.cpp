// SPDX-License-Identifier: MIT
// Where a display does not say otherwise, the banner and its line use the host's own standard
// output and input.
#include "machine/seam/display.h"

#include "machine/seam/host_output.h"
#include "machine/seam/standard_input_line.h"

namespace zdn {

void Display::WriteBeforeStart(Machine& /*machine*/, std::string_view text) {
  WriteToStandardOutput(text);
}

std::string Display::ReadLineBeforeStart(Machine& /*machine*/, std::size_t capacity) {
  return ReadStandardInputLine(capacity);
}

}  // namespace zdn
