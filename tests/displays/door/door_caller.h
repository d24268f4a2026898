// SPDX-License-Identifier: MIT
// The door run as a board runs it, for one caller whose terminal is pyte (pyte_caller.py): the
// caller's steps, the door's command line, and what the caller saw.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace zdn::testing {

// One thing the caller does, then waits for: see pyte_caller.py.
struct CallerStep {
  std::string send;    // bytes typed (JSON-escaped here)
  std::string until;   // text to wait for on the screen
  int settleMs = 300;  // quiet needed before the next step
  std::string dump;    // a name for the screen at this moment
  bool close = false;  // hang up: the door's input ends
  int signal = 0;      // a signal sent to the door
};

// The caller's screen: 80 x 25, or another of SyncTERM's modes.
struct CallerScreenSize {
  int columns = 80;
  int rows = 25;
};

struct CallerRun {
  int exitCode = -1;
  CallerScreenSize size;
  long bytesReceived = 0;
  std::filesystem::path folder;  // where the dumps are; the door ran with --output-dir=<folder>/out
};

bool PyteAvailable();

// What the caller's terminal answers as: a plain ANSI terminal, a CTerm with palette changes,
// or SyncTERM with its status line (and its disconnect notice once the line drops). The
// caller's screen once the door's output has ended is dumped as "last".
enum class CallerTerminal { Ansi, Cterm, SyncTerm };

// Runs the door with `arguments` (after --display=door) in a fresh folder, the caller
// following `steps`, through the command `wrapper` if given (its words come before the
// door's), on a screen of `size`. What it received is in <folder>/session.ans.
CallerRun RunCaller(const std::vector<CallerStep>& steps, const std::vector<std::string>& arguments,
                    std::filesystem::path folder = {},
                    CallerTerminal terminal = CallerTerminal::Ansi,
                    const std::vector<std::string>& wrapper = {}, CallerScreenSize size = {});

// The caller's screen at a dump: (code page 437 character, attribute) row by row, 4000 bytes
// at 80 x 25, and the cursor.
struct CallerScreen {
  std::string page;
  int column = 0, row = 0;
  bool cursorVisible = false;
};
std::optional<CallerScreen> LoadCallerScreen(const CallerRun& run, const std::string& name);
// Row `row` (from 0) of a screen's characters.
std::string CallerRow(const CallerScreen& screen, int row);

// The keys of a whole courier run, with a dump at the title and at each moment the headless
// script takes a snapshot of the same name, and the headless key script itself, whose run reads the
// banner's line from its standard input.
inline constexpr char kBannerLine[] = "BANNER LINE TEXT";
std::vector<CallerStep> CourierCallerSteps();
std::string CourierKeyScript();

}  // namespace zdn::testing
