#include "host/display_factory.h"

#include <unistd.h>

#include <cstdio>

#include "displays/headless/headless.h"
#include "displays/terminal/terminal_display.h"

#ifdef ZDN_WINDOW_DISPLAY
#include "displays/window/window.h"
#include "machine/exit_chain.h"
#endif

namespace zdn {
namespace {

// A display on the real clock, or why none could be had. Returns whether it opened.
bool TakeRealClockDisplay(std::unique_ptr<Display> display, std::string error,
                          DisplayOpening& opening) {
  if (!display) {
    opening.error = std::move(error);
    return false;
  }
  opening.display = std::move(display);
  opening.clock = ClockKind::Real;
  return true;
}

#ifdef ZDN_WINDOW_DISPLAY
bool OpenWindow(const Options& options, DisplayOpening& opening) {
  std::string error;
  WindowSettings settings;
  settings.scaling = options.nearestScaling ? WindowScaling::Nearest : WindowScaling::Sharp;
  std::unique_ptr<Display> display = MakeWindowDisplay(error, std::move(settings));
  opening.failureCode = kDisplayLostExitCode;
  return TakeRealClockDisplay(std::move(display), std::move(error), opening);
}
#endif

void OpenTerminal(const Options& options, DisplayOpening& opening) {
  std::string error;
  std::unique_ptr<Display> display = OpenTerminalDisplay(options.colours, error);
  TakeRealClockDisplay(std::move(display), std::move(error), opening);
}

}  // namespace

DisplayOpening OpenDisplay(const Options& options) {
  DisplayOpening opening;
  if (options.clock && options.display != DisplayChoice::Headless) {
    opening.error = "option '--clock' is for the headless display; the others keep real time";
    return opening;
  }
  switch (options.display) {
    case DisplayChoice::Headless:
      if (!options.keys) {
        opening.error = "the headless display needs a key script (--keys=FILE)";
        return opening;
      }
      opening.display = std::make_unique<HeadlessDisplay>();
      opening.clock = options.clock.value_or(ClockKind::Virtual);
      return opening;
    case DisplayChoice::Window:
#ifdef ZDN_WINDOW_DISPLAY
      OpenWindow(options, opening);
#else
      opening.error = "this zdnapp is built without the window display; use --display=terminal";
#endif
      return opening;
    case DisplayChoice::Terminal:
    case DisplayChoice::Auto:
#ifdef ZDN_WINDOW_DISPLAY
      // Auto: a window wherever a video display can be had.
      if (options.display == DisplayChoice::Auto && OpenWindow(options, opening)) return opening;
      // A desktop that would not take a window is worth a line; no desktop at all is not.
      if (options.display == DisplayChoice::Auto && !opening.error.empty() &&
          !opening.error.starts_with("no display"))
        std::fprintf(stderr, "zdnapp: %s; showing the terminal instead\n", opening.error.c_str());
      opening.error.clear();
      opening.failureCode = DisplayOpening{}.failureCode;
#endif
      // Auto: a person at a terminal is running the program.
      if (options.display == DisplayChoice::Terminal || ::isatty(STDIN_FILENO) ||
          ::isatty(STDOUT_FILENO)) {
        OpenTerminal(options, opening);
        return opening;
      }
      opening.error =
          "no window and no terminal to show the program on; use --display=headless --keys=FILE";
      return opening;
  }
  return opening;
}

}  // namespace zdn
