/*
 * Measures wall time in nanoseconds since the clock was constructed; CatchUpWithWall advances a
 * Real clock to it and does nothing for other kinds.
 */
#include "platform/machine_clock.h"

namespace zdn {

MachineClock::MachineClock(ClockKind kind)
    : kind_(kind), origin_(std::chrono::steady_clock::now()) {}

MachineTime MachineClock::WallNow() const {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() -
                                                              origin_)
      .count();
}

void MachineClock::CatchUpWithWall() {
  if (kind_ == ClockKind::Real) AdvanceTo(WallNow());
}

}  // namespace zdn
