// SPDX-License-Identifier: MIT
// The displays, one row each: the word of --display that names it, its own options and how it
// opens. The command line, --help, the errors about displays and the manual page's list of
// options are all made from these rows, which display_registry.cpp holds.
#pragma once

#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "host/host_error.h"
#include "host/option.h"
#include "machine/hardware/machine_clock.h"
#include "machine/seam/display.h"

namespace zdn {

struct Options;
// What the displays' own options set: the settings of every display, as display_registry.cpp
// defines them.
struct DisplaySettings;
using DisplayOption = Option<DisplaySettings>;

struct DisplayOpening {
  std::unique_ptr<Display> display;
  ClockKind clock = ClockKind::Real;
  // Why no display could be had: none could be opened, or an option does not fit the display.
  HostError error;
};

// What becomes of a display's options when another display is chosen.
enum class OptionsElsewhere {
  Unused,   // left unused: the window's and the terminal's, which auto may open
  Refused,  // a bad command line: the door's, which mean nothing for any other display
};

struct DisplayRow {
  std::string_view name;  // the word of --display
  // --help and the manual page list the options under this heading, in a paragraph of their
  // own; without one, among the general options, each saying "NAME only:".
  std::string_view heading;
  std::span<const DisplayOption> options;
  OptionsElsewhere elsewhere = OptionsElsewhere::Unused;
  bool virtualClock = false;  // it may run on the virtual clock (--clock)
  // A signal that would end the run asks it to end instead (EndingSignalsAsk), so that it ends
  // as every run does, with its exit snapshot: the automation's display. The others give the
  // terminal or the caller back at once, or take the signal as a hang-up.
  bool signalsAskToEnd = false;
  DisplayOpening (*open)(const Options& options) = nullptr;
};

// Every row, the default display (auto) first.
std::span<const DisplayRow> DisplayRows();
// "headless": the displays that may run on the virtual clock.
std::string VirtualClockDisplays();
// The displays' settings before any option.
std::shared_ptr<DisplaySettings> DefaultDisplaySettings();

// Opens the display the command line chose.
DisplayOpening OpenDisplay(const Options& options);

}  // namespace zdn
