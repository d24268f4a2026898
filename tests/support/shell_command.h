// SPDX-License-Identifier: MIT
// Shell commands for tests that drive outside programs (tmux, X clients, terminals, telnet).
#pragma once

#include <string>

namespace zdn::testing {

// Runs a shell command and returns what it printed on its standard output.
std::string RunCommand(const std::string& command);
// Runs a shell command, its output dropped; true when it ended with status 0.
bool CommandSucceeds(const std::string& command);
// `text` as one word for the shell, whatever it holds.
std::string Quote(const std::string& text);
// The program is on the PATH. A test that needs one the configure found checks again as it
// runs, since it may have gone since, and skips saying so.
bool Installed(const std::string& program);

}  // namespace zdn::testing
