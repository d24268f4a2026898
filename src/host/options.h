// SPDX-License-Identifier: MIT
// What the command line asks of a run. The program itself takes nothing from it; the options
// only choose how the emulated PC is shown and driven.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>

#include "machine/hardware/machine_clock.h"

namespace zdn {

struct DisplayRow;
struct DisplaySettings;

struct Options {
  const DisplayRow* display = nullptr;  // the display's row, the default one when none was chosen
  std::optional<std::filesystem::path> keys;
  std::optional<std::filesystem::path> snapshots;
  std::optional<std::filesystem::path> record;  // the GIF file the run is recorded into
  std::optional<ClockKind> clock;
  std::shared_ptr<DisplaySettings> displaySettings;  // what the displays' own options set
  bool help = false;
  bool version = false;
};

}  // namespace zdn
