/*
 * Chooses and opens the display that the options ask for, and settles which clock the run uses.
 * The outcome travels in one DisplayOpening, whose error the caller must check before using the
 * display. Auto tries a window first where that is built in, then falls back to the terminal.
 */
#include "platform/display/display_factory.h"

#include <unistd.h>

#include "displays/door/door_display.h"
#include "platform/display/headless.h"
#include "platform/display/terminal_display.h"

#ifdef ZDN_WINDOW_DISPLAY
#include "platform/display/window.h"
#endif

namespace zdn {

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
      // Without '--clock' a headless run takes the virtual clock.
      opening.clock = options.clock.value_or(ClockKind::Virtual);
      return opening;
    case DisplayChoice::Door:
      OpenDoorDisplay(options, opening.display, opening.error);
      opening.clock = ClockKind::Real;
      return opening;
    case DisplayChoice::Window:
#ifdef ZDN_WINDOW_DISPLAY
      OpenWindowDisplay(options, opening);
#else
      opening.error = "this zdnapp is built without the window display; use --display=terminal";
#endif
      return opening;
    case DisplayChoice::Terminal:
    case DisplayChoice::Auto:
#ifdef ZDN_WINDOW_DISPLAY
      // Auto: a window wherever a video display can be had.
      if (options.display == DisplayChoice::Auto && OpenWindowDisplay(options, opening))
        return opening;
      // A failed window attempt under Auto may have left its error here, and the caller would take
      // a successful terminal opening for a failure.
      opening.error.clear();
#endif
      // Auto: a person at a terminal is running the program.
      if (options.display == DisplayChoice::Terminal || ::isatty(STDIN_FILENO) ||
          ::isatty(STDOUT_FILENO)) {
        // An explicit terminal choice gets here untested; for Auto, one of the two streams being a
        // terminal is enough.
        OpenTerminalDisplay(options, opening);
        return opening;
      }
      opening.error =
          "no window and no terminal to show the program on; use --display=headless --keys=FILE";
      return opening;
  }
  return opening;
}

}  // namespace zdn
