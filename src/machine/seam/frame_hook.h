// SPDX-License-Identifier: MIT
// What wants every picture the machine shows, frame by frame, on either clock: a recorder of the
// run, or a display that would show frames as a monitor does. On the real clock a display's
// wait moves machine time on as the wall clock goes; on the virtual clock a wait jumps to its
// end. Either way the clock calls the hook as it crosses frame boundaries, so a headless run
// sees every frame that a window on the real clock would.
#pragma once

#include "machine/hardware/machine_clock.h"

namespace zdn {

class FrameHook {
 public:
  virtual ~FrameHook() = default;

  // Machine time has moved on from `from` to `to`, and at least one frame began in [from, to).
  // Nothing writes to the machine while its clock moves, so each of those frames showed what
  // the machine holds now, blinking by that frame's own moment: what the program wrote at a
  // frame's very start (in the vertical retrace, as the curtain does) shows in that frame.
  // Called with the clock already at `to`; the hook reads the machine, never writes it, and
  // never moves the clock.
  virtual void FramesBegan(MachineTime from, MachineTime to) = 0;
};

}  // namespace zdn
