// SPDX-License-Identifier: MIT
// The drop file a board writes for its door: who the caller is and how long they may stay.
// The door uses the alias, the node and the time left (for the log, the time limit and the
// folder name), and the screen rows where the terminal tells none; the connection is always
// the command line's, whatever the file says.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zdn {

struct DropFile {
  std::string alias;
  std::optional<int> node;
  std::optional<int> minutesLeft;
  std::optional<bool> ansi;  // the caller's terminal takes ANSI; the door sends ANSI anyway
  std::optional<int> rows;   // the caller's screen rows
};

struct DropFileReading {
  DropFile file;
  std::vector<std::string> warnings;  // for the sysop's log
};

// Reads the file whose name (in either case) says its kind: DOOR32.SYS, DOOR.SYS or
// DORINFOn.DEF; CR LF or LF line ends.
DropFileReading ReadDropFile(const std::filesystem::path& path);

// The same, from the file's text (tests).
DropFileReading ParseDropFile(std::string_view fileName, std::string_view text);

}  // namespace zdn
