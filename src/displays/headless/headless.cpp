// SPDX-License-Identifier: MIT
#include "displays/headless/headless.h"

#include <time.h>

#include "machine/dos/exit_chain.h"
#include "machine/seam/ending_signals.h"

namespace zdn {

void HeadlessDisplay::RunUntil(Machine& machine, MachineTime deadline, bool) {
  if (deadline == kNever) EndForWantOfKeys();  // nothing but the script could ever type
  // A signal that asks the run to end cuts the sleep short, and is acted on at once.
  for (MachineTime wall = machine.clock.WallNow(); wall < deadline;
       wall = machine.clock.WallNow()) {
    const MachineTime rest = deadline - wall;
    const timespec pause{static_cast<time_t>(rest / 1'000'000'000),
                         static_cast<long>(rest % 1'000'000'000)};
    ::nanosleep(&pause, nullptr);
    EndIfAskedTo();
  }
  machine.clock.AdvanceTo(deadline);
}

}  // namespace zdn
