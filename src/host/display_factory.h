// Picks and opens the display the command line asks for.
#pragma once

#include <memory>
#include <string>

#include "host/command_line.h"
#include "machine/display.h"

namespace zdn {

struct DisplayOpening {
  std::unique_ptr<Display> display;
  ClockKind clock = ClockKind::Real;
  std::string error;    // why no display could be had
  int failureCode = 2;  // the exit status when none could be had
};

DisplayOpening OpenDisplay(const Options& options);

}  // namespace zdn
