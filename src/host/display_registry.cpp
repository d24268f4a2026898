// SPDX-License-Identifier: MIT
// One row per display, at the end of this file, each with its options and the function that
// opens it. This is the one file that names a concrete display. A display that this build
// leaves out (the build says which with ZDN_<NAME>_DISPLAY, see src/host/CMakeLists.txt) keeps
// its row, so that the command line and --help are the same in every build, and says so when
// it is chosen.
#include "host/display_registry.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <vector>

#include "displays/door/door_settings.h"
#include "displays/headless/headless.h"
#include "displays/render/picture_scaler.h"
#include "displays/window/window.h"
#include "host/option.h"
#include "host/options.h"

#ifdef ZDN_DOOR_DISPLAY
#include "displays/door/door_display.h"
#endif
#ifdef ZDN_TERMINAL_DISPLAY
#include "displays/terminal/terminal_display.h"
#endif
#ifdef ZDN_WEB_DISPLAY
#include "displays/web/web_display.h"
#endif

namespace zdn {

// The terminal takes its colour depth alone, as a value.
struct TerminalSettings {
  ColourDepth colours = ColourDepth::Guess;
};

// Every display's settings in one, so that an option names the field it fills, and auto sees
// both the window's and the terminal's.
struct DisplaySettings : WindowSettings, TerminalSettings, DoorSettings {};

namespace {

// A display on the real clock, or why none could be had.
DisplayOpening RealClock(std::unique_ptr<Display> display, std::string error) {
  if (!display) return {.error = HostError::NoDisplay(std::move(error))};
  return {.display = std::move(display), .clock = ClockKind::Real};
}

// ---- headless: tests and automation, keys from a key script.

DisplayOpening OpenHeadless(const Options& options) {
  if (!options.keys)
    return {.error =
                HostError::BadCommandLine("the headless display needs a key script (--keys=FILE)")};
  return {.display = std::make_unique<HeadlessDisplay>(),
          .clock = options.clock.value_or(ClockKind::Virtual)};
}

// ---- window: an SDL window.

constexpr std::array kScalings = {
    Word<Scaling>{"sharp", Scaling::Sharp},
    Word<Scaling>{"nearest", Scaling::Nearest},
};
constexpr DisplayOption kWindowOptions[] = {
    {"--scaling", "KIND", "sharp (default) or nearest",
     TakeWord<&WindowSettings::scaling, kScalings>},
};

#ifdef ZDN_WINDOW_DISPLAY
// When the window does not open, `noVideoDisplay` (if given) says whether that is because
// there is no video display at all.
DisplayOpening OpenWindowDisplay(const Options& options, bool* noVideoDisplay) {
  WindowFailure failure;
  std::unique_ptr<Display> display =
      MakeWindowDisplay(failure, static_cast<const WindowSettings&>(*options.displaySettings));
  if (noVideoDisplay != nullptr) *noVideoDisplay = failure.noVideoDisplay;
  return RealClock(std::move(display), std::move(failure.message));
}
#endif

DisplayOpening OpenWindow(const Options& options) {
#ifdef ZDN_WINDOW_DISPLAY
  return OpenWindowDisplay(options, nullptr);
#else
  (void)options;
  return {.error = HostError::NoDisplay(
              "this zdnapp is built without the window display; use --display=terminal")};
#endif
}

// ---- terminal: the controlling terminal, or in the web build the page.

constexpr std::array kColourDepths = {
    Word<ColourDepth>{"24bit", ColourDepth::TrueColour},
    Word<ColourDepth>{"256", ColourDepth::Palette256},
    Word<ColourDepth>{"16", ColourDepth::Palette16},
};
constexpr DisplayOption kTerminalOptions[] = {
    {"--colors", "DEPTH", "24bit, 256 or 16 (default: ask the terminal)",
     TakeWord<&TerminalSettings::colours, kColourDepths>},
};

#ifdef ZDN_WEB_DISPLAY
// In a web page the page is the display, whatever else was asked for.
DisplayOpening OpenTerminal(const Options&) {
  return RealClock(MakeWebDisplay(), {});
}
DisplayOpening OpenAuto(const Options&) {
  return RealClock(MakeWebDisplay(), {});
}
#else
// What a person at a terminal is shown on: the terminal, or nothing when there is none.
// `asked`: the terminal was chosen by name, rather than by auto.
DisplayOpening OpenOnTerminal(const Options& options, bool asked) {
#ifdef ZDN_TERMINAL_DISPLAY
  // The process has a controlling terminal, even with both standard streams redirected
  // (`zdnapp < in.txt > out.txt` typed at a terminal).
  auto hasControllingTerminal = [] {
    const int fd = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return false;
    ::close(fd);
    return true;
  };
  // A terminal that cannot show the program (TERM unset, or one that cannot place its
  // cursor) ends the run with the terminal display's reason.
  if (asked || ::isatty(STDIN_FILENO) || ::isatty(STDOUT_FILENO) || hasControllingTerminal()) {
    std::string error;
    std::unique_ptr<Display> display = OpenTerminalDisplay(options.displaySettings->colours, error);
    return RealClock(std::move(display), std::move(error));
  }
#else
  (void)options;
  (void)asked;
#endif
  return {.error = HostError::NoDisplay(
              "no window and no terminal to show the program on; use --display=headless "
              "--keys=FILE")};
}

DisplayOpening OpenTerminal(const Options& options) {
  return OpenOnTerminal(options, true);
}

// ---- auto: a window wherever a video display can be had, else the terminal.

DisplayOpening OpenAuto(const Options& options) {
#ifdef ZDN_WINDOW_DISPLAY
  bool noVideoDisplay = false;
  DisplayOpening window = OpenWindowDisplay(options, &noVideoDisplay);
  if (!window.error) return window;
  // A desktop that would not take a window is worth a line; no desktop at all is not.
  if (!noVideoDisplay)
    std::fprintf(stderr, "zdnapp: %s; showing the terminal instead\n",
                 window.error.message.c_str());
#endif
  return OpenOnTerminal(options, false);
}
#endif

// ---- door: a BBS caller's connection.

bool ValidDoorIo(std::string_view io) {
  if (io == "stdio") return true;
  if (io.starts_with("fd:")) return WholeNumber(io.substr(3), 0, 65535).has_value();
  if (io.starts_with("connect:")) return WholeNumber(io.substr(8), 1, 65535).has_value();
  return false;
}

std::optional<std::string> TakeDoorIo(DisplaySettings& settings, std::string_view value) {
  if (!ValidDoorIo(value)) return "stdio, fd:N or connect:PORT";
  settings.io = std::string(value);
  return std::nullopt;
}

constexpr DisplayOption kDoorOptions[] = {
    {"--dropfile", "PATH", "the board's DOOR32.SYS, DOOR.SYS or DORINFOn.DEF",
     TakePath<&DoorSettings::dropFile>},
    {"--node", "N", "the node number (default: the drop file's)",
     TakeNumber<&DoorSettings::node, 99999>},
    {"--io", "HOW", "stdio (default), fd:N (a socket) or connect:PORT", TakeDoorIo},
    {"--output-dir", "DIR", "applications under DIR, your own (default: the data folder)",
     TakePath<&DoorSettings::outputDir>},
    {"--log", "FILE", "add a line for every event to FILE", TakePath<&DoorSettings::log>},
    {"--time", "MIN", "minutes the caller has (default: the drop file's)",
     TakeNumber<&DoorSettings::minutes, 24 * 60 * 7>},
    {"--idle", "SEC", "end after SEC seconds without a key (300; 0: never)",
     TakeNumber<&DoorSettings::idleSeconds, 24 * 60 * 60>},
    {"--telnet", "", "the connection is a telnet client's; negotiate",
     TakeFlag<&DoorSettings::telnet>},
    {"--local", "", "try the door here: stdio, node 0, no limits", TakeFlag<&DoorSettings::local>},
};

DisplayOpening OpenDoor(const Options& options) {
#ifdef ZDN_DOOR_DISPLAY
  // A door that cannot start has told its caller and its sysop already.
  std::unique_ptr<Display> display =
      OpenDoorDisplay(static_cast<const DoorSettings&>(*options.displaySettings));
  if (!display) return {.error = HostError::DoorStartFailure()};
  return {.display = std::move(display), .clock = ClockKind::Real};
#else
  (void)options;
  return {.error = HostError::NoDisplay("this zdnapp is built without the door display")};
#endif
}

constexpr DisplayRow kDisplayRows[] = {
    {.name = "auto", .open = OpenAuto},
    {.name = "window", .options = kWindowOptions, .open = OpenWindow},
    {.name = "terminal", .options = kTerminalOptions, .open = OpenTerminal},
    {.name = "headless", .virtualClock = true, .signalsAskToEnd = true, .open = OpenHeadless},
    {.name = "door",
     .heading = "The door, for a BBS that runs zdnapp for one caller",
     .options = kDoorOptions,
     .elsewhere = OptionsElsewhere::Refused,
     .open = OpenDoor},
};

}  // namespace

std::span<const DisplayRow> DisplayRows() {
  return kDisplayRows;
}

std::shared_ptr<DisplaySettings> DefaultDisplaySettings() {
  return std::make_shared<DisplaySettings>();
}

std::string VirtualClockDisplays() {
  std::vector<std::string_view> names;
  for (const DisplayRow& row : kDisplayRows)
    if (row.virtualClock) names.push_back(row.name);
  return Alternatives(names, [](std::string_view name) { return std::string(name); });
}

DisplayOpening OpenDisplay(const Options& options) {
  if (options.clock && !options.display->virtualClock)
    return {.error =
                HostError::BadCommandLine("option '--clock' is for the " + VirtualClockDisplays() +
                                          " display; the others keep real time")};
  return options.display->open(options);
}

}  // namespace zdn
