// SPDX-License-Identifier: MIT
#include "host/display_factory.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

#include "displays/headless/headless.h"

#ifdef ZDN_DOOR_DISPLAY
#include "displays/door/door_display.h"
#endif

#ifdef ZDN_TERMINAL_DISPLAY
#include "displays/terminal/terminal_display.h"
#endif
#ifdef ZDN_WINDOW_DISPLAY
#include "displays/window/window.h"
#include "machine/exit_chain.h"
#endif
#ifdef ZDN_WEB_DISPLAY
#include "displays/web/web_display.h"
#endif

namespace zdn {
namespace {

#ifdef ZDN_TERMINAL_DISPLAY
// The process has a controlling terminal, even with both standard streams redirected
// (`zdnapp < in.txt > out.txt` typed at a terminal).
bool HasControllingTerminal() {
  const int fd = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return false;
  ::close(fd);
  return true;
}
#endif

// A display on the real clock, or why none could be had. Returns whether it opened.
bool TakeRealClockDisplay(std::unique_ptr<Display> display, std::string error,
                          DisplayOpening& opening) {
  if (!display) {
    opening.error = HostError::NoDisplay(std::move(error));
    return false;
  }
  opening.display = std::move(display);
  opening.clock = ClockKind::Real;
  return true;
}

#ifdef ZDN_WINDOW_DISPLAY
// Whether the window opened; when it did not, `noVideoDisplay` (if given) says whether that is
// because there is no video display at all.
bool OpenWindow(const Options& options, DisplayOpening& opening, bool* noVideoDisplay = nullptr) {
  WindowFailure failure;
  WindowSettings settings;
  settings.scaling = options.nearestScaling ? Scaling::Nearest : Scaling::Sharp;
  std::unique_ptr<Display> display = MakeWindowDisplay(failure, std::move(settings));
  if (noVideoDisplay != nullptr) *noVideoDisplay = failure.noVideoDisplay;
  return TakeRealClockDisplay(std::move(display), std::move(failure.message), opening);
}
#endif

#ifdef ZDN_TERMINAL_DISPLAY
void OpenTerminal(const Options& options, DisplayOpening& opening) {
  std::string error;
  std::unique_ptr<Display> display = OpenTerminalDisplay(options.colours, error);
  TakeRealClockDisplay(std::move(display), std::move(error), opening);
}
#endif

#ifdef ZDN_DOOR_DISPLAY
void OpenDoor(const DoorOptions& door, DisplayOpening& opening) {
  DoorSettings settings;
  settings.dropFile = door.dropFile;
  settings.node = door.node;
  settings.io = door.io;
  settings.outputDir = door.outputDir;
  settings.log = door.log;
  settings.minutes = door.minutes;
  settings.idleSeconds = door.idleSeconds;
  settings.telnet = door.telnet;
  settings.local = door.local;
  opening.display = OpenDoorDisplay(settings);
  opening.clock = ClockKind::Real;
  if (!opening.display) opening.error = HostError::DoorStartFailure();
}
#endif

}  // namespace

DisplayOpening OpenDisplay(const Options& options) {
  DisplayOpening opening;
  if (options.clock && options.display != DisplayChoice::Headless) {
    opening.error = HostError::BadCommandLine(
        "option '--clock' is for the headless display; the others keep real time");
    return opening;
  }
  switch (options.display) {
    case DisplayChoice::Headless:
      if (!options.keys) {
        opening.error =
            HostError::BadCommandLine("the headless display needs a key script (--keys=FILE)");
        return opening;
      }
      opening.display = std::make_unique<HeadlessDisplay>();
      opening.clock = options.clock.value_or(ClockKind::Virtual);
      return opening;
    case DisplayChoice::Door:
#ifdef ZDN_DOOR_DISPLAY
      OpenDoor(options.door, opening);
#else
      opening.error = HostError::NoDisplay("this zdnapp is built without the door display");
#endif
      return opening;
    case DisplayChoice::Window:
#ifdef ZDN_WINDOW_DISPLAY
      OpenWindow(options, opening);
#else
      opening.error = HostError::NoDisplay(
          "this zdnapp is built without the window display; use --display=terminal");
#endif
      return opening;
    case DisplayChoice::Terminal:
    case DisplayChoice::Auto:
#ifdef ZDN_WEB_DISPLAY
      // In a web page the page is the display, whatever else was asked for.
      TakeRealClockDisplay(MakeWebDisplay(), {}, opening);
      return opening;
#endif
#ifdef ZDN_WINDOW_DISPLAY
      // Auto: a window wherever a video display can be had.
      if (options.display == DisplayChoice::Auto) {
        bool noVideoDisplay = false;
        if (OpenWindow(options, opening, &noVideoDisplay)) return opening;
        // A desktop that would not take a window is worth a line; no desktop at all is not.
        if (!noVideoDisplay)
          std::fprintf(stderr, "zdnapp: %s; showing the terminal instead\n",
                       opening.error.message.c_str());
        opening.error = {};
      }
#endif
      // Auto: a person at a terminal is running the program. A terminal that cannot show it
      // (TERM unset, or one that cannot place its cursor) ends the run with the terminal
      // display's reason.
#ifdef ZDN_TERMINAL_DISPLAY
      if (options.display == DisplayChoice::Terminal || ::isatty(STDIN_FILENO) ||
          ::isatty(STDOUT_FILENO) || HasControllingTerminal()) {
        OpenTerminal(options, opening);
        return opening;
      }
#endif
      if (!opening.error)
        opening.error = HostError::NoDisplay(
            "no window and no terminal to show the program on; use --display=headless --keys=FILE");
      return opening;
  }
  return opening;
}

}  // namespace zdn
