#include "platform/display/display_factory.h"

#include "platform/display/headless.h"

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
      opening.clock = options.clock.value_or(ClockKind::Virtual);
      return opening;
    case DisplayChoice::Window:
      opening.error = "the window display is not built yet; use --display=headless";
      return opening;
    case DisplayChoice::Terminal:
    case DisplayChoice::Auto:
      opening.error = "the terminal display is not built yet; use --display=headless";
      return opening;
  }
  return opening;
}

}  // namespace zdn
