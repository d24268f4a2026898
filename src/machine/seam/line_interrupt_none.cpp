// SPDX-License-Identifier: MIT
// A host without signals (the web page, whose console takes the banner's line from the page's
// keyboard and so comes here only for a redirect): nothing to watch, the read just waits.
#include "machine/seam/line_interrupt.h"

namespace zdn {

LineInterrupt::LineInterrupt() = default;
LineInterrupt::~LineInterrupt() = default;

bool LineInterrupt::WaitForInput() const {
  return true;
}

bool LineInterrupt::Interrupted() const {
  return false;
}

}  // namespace zdn
