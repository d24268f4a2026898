// SPDX-License-Identifier: MIT
#include "support/shell_command.h"

#include <cstdio>
#include <cstdlib>
#include <stdexcept>

namespace zdn::testing {

// Hands command strings to the shell and returns either their output or their success; arguments
// with arbitrary text go through Quote first.
std::string RunCommand(const std::string& command) {
  std::string output;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) throw std::runtime_error("cannot run " + command);
  char buffer[4096];
  std::size_t got;
  while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, got);
  ::pclose(pipe);
  return output;
}

bool CommandSucceeds(const std::string& command) {
  return std::system((command + " >/dev/null 2>&1").c_str()) == 0;
}

std::string Quote(const std::string& text) {
  std::string quoted = "'";
  // A single quote closes the quoted part, adds an escaped quote and opens a new part: it's
  // becomes 'it'\''s'.
  for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

bool Installed(const std::string& program) {
  return CommandSucceeds("command -v " + Quote(program));
}

}  // namespace zdn::testing
