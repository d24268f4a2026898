// SPDX-License-Identifier: MIT
// How the sysop runs the door, as plain values.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace zdn {

struct DoorSettings {
  std::optional<std::filesystem::path> dropFile;
  std::optional<int> node;
  std::string io = "stdio";  // stdio, fd:N or connect:PORT
  std::optional<std::filesystem::path> outputDir;
  std::optional<std::filesystem::path> log;
  std::optional<int> minutes;  // time left; the drop file's when not given
  int idleSeconds = 300;       // 0: no limit
  bool telnet = false;
  bool local = false;  // the sysop's own terminal: stdio, node 0, no limits
};

}  // namespace zdn
