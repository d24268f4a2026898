// SPDX-License-Identifier: MIT
// The command line. The program itself takes nothing from it; the options only choose how
// the emulated PC is shown and driven.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "host/host_error.h"
#include "machine/display.h"
#include "machine/machine_clock.h"

namespace zdn {

enum class DisplayChoice { Auto, Window, Terminal, Headless, Door };

// How a board runs the door: where the caller is, what the board knows of them, and where the
// applications go.
struct DoorOptions {
  std::optional<std::filesystem::path> dropFile;
  std::optional<int> node;
  std::string io = "stdio";  // stdio, fd:N or connect:PORT
  std::optional<std::filesystem::path> outputDir;
  std::optional<std::filesystem::path> log;
  std::optional<int> minutes;  // time left; the drop file's when not given
  int idleSeconds = 300;       // 0: no limit
  bool telnet = false;
  bool local = false;
};

struct Options {
  DisplayChoice display = DisplayChoice::Auto;
  std::optional<std::filesystem::path> keys;
  std::optional<std::filesystem::path> snapshots;
  std::optional<std::filesystem::path> record;  // the GIF file the run is recorded into
  std::optional<ClockKind> clock;
  ColourDepth colours = ColourDepth::Guess;
  DoorOptions door;
  bool nearestScaling = false;  // the window: plain nearest-neighbour instead of sharp scaling
  bool help = false;
  bool version = false;
};

struct CommandLine {
  Options options;
  HostError error;  // none when the command line is good
};

CommandLine ParseCommandLine(int argc, const char* const* argv);

// The --help text; it fits an 80-column terminal.
std::string UsageText();
std::string VersionText();

}  // namespace zdn
