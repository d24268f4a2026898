// SPDX-License-Identifier: MIT
// The door started as ENiGMA½ starts it: on a pty sized to the caller (80 × 25), in the folder
// of the program, its standard error on the caller's screen as well.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace zdn::testing {

struct BoardRun {
  std::string screen;  // every byte the caller's pty got, its carriage returns left out
  int exitCode = -1;
};

// `command` is the whole command line, the program first; `environment` is set for the door
// (an empty value unsets the variable). Nobody answers the door's questions; the run ends when
// the door does, or after 30 seconds.
BoardRun StartOnPty(std::vector<std::string> command,
                    const std::vector<std::pair<std::string, std::string>>& environment = {});

// zdnapp --display=door and `arguments`.
std::vector<std::string> DoorCommand(const std::vector<std::string>& arguments);

}  // namespace zdn::testing
