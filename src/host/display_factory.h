// SPDX-License-Identifier: MIT
// Picks and opens the display the command line asks for.
#pragma once

#include <memory>

#include "host/command_line.h"
#include "host/host_error.h"
#include "machine/display.h"

namespace zdn {

struct DisplayOpening {
  std::unique_ptr<Display> display;
  ClockKind clock = ClockKind::Real;
  // Why no display could be had: none could be opened, or an option does not fit the display.
  HostError error;
};

DisplayOpening OpenDisplay(const Options& options);

}  // namespace zdn
