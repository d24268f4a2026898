// SPDX-License-Identifier: MIT
// The command line. The program itself takes nothing from it; the options only choose how
// the emulated PC is shown and driven. The general options are here, each display's own
// options in its row of the display registry.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <span>

#include "host/display_registry.h"
#include "host/host_error.h"
#include "host/option.h"
#include "machine/machine_clock.h"

namespace zdn {

struct Options {
  const DisplayRow* display = nullptr;  // the default display when none was chosen
  std::optional<std::filesystem::path> keys;
  std::optional<std::filesystem::path> snapshots;
  std::optional<ClockKind> clock;
  std::shared_ptr<DisplaySettings> displaySettings;  // what the displays' own options set
  bool help = false;
  bool version = false;
};

struct CommandLine {
  Options options;
  HostError error;  // none when the command line is good
};

CommandLine ParseCommandLine(int argc, const char* const* argv);

// The general options: those of a run, before the displays' own; then those that show a text
// instead.
std::span<const Option<Options>> RunOptions();
std::span<const Option<Options>> TextOptions();

}  // namespace zdn
