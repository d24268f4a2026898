// SPDX-License-Identifier: MIT
#include "displays/headless/headless.h"

#include <thread>

#include "machine/exit_chain.h"

namespace zdn {

void HeadlessDisplay::RunUntil(Machine& machine, MachineTime deadline, bool) {
  if (deadline == kNever) EndForWantOfKeys();  // nothing but the script could ever type
  const MachineTime wall = machine.clock.WallNow();
  if (deadline > wall) std::this_thread::sleep_for(std::chrono::nanoseconds(deadline - wall));
  machine.clock.AdvanceTo(deadline);
}

}  // namespace zdn
