// The command line. The program itself takes nothing from it; the options only choose how
// the emulated PC is shown and driven.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "machine/display.h"
#include "machine/machine_clock.h"

namespace zdn {

enum class DisplayChoice { Auto, Window, Terminal, Headless };

struct Options {
  DisplayChoice display = DisplayChoice::Auto;
  std::optional<std::filesystem::path> keys;
  std::optional<std::filesystem::path> snapshots;
  std::optional<ClockKind> clock;
  ColourDepth colours = ColourDepth::Guess;
  bool nearestScaling = false;  // the window: plain nearest-neighbour instead of sharp scaling
  bool help = false;
  bool version = false;
};

struct CommandLine {
  Options options;
  std::string error;  // empty when the command line is good
};

CommandLine ParseCommandLine(int argc, const char* const* argv);

// The --help text; it fits an 80-column terminal.
std::string UsageText();
std::string VersionText();

}  // namespace zdn
