// SPDX-License-Identifier: MIT
// What types into the keyboard on a schedule of its own, beside the display: a key script. The
// machine asks it for keys whenever the program looks at the keyboard, and tells it when the
// program has taken a key it typed.
#pragma once

#include "machine/hardware/machine_clock.h"

namespace zdn {

struct Machine;

class KeySource {
 public:
  virtual ~KeySource() = default;

  // The program looks at the keyboard: every key that is due by now is typed.
  virtual void Feed(Machine& machine) = 0;
  // The program took the last code of a key that came from here.
  virtual void KeyTaken(MachineTime now) = 0;
  // When the next key can come, if the program keeps waiting; kNever when nothing more will
  // come, or the last key still waits in the keyboard.
  virtual MachineTime NextDue(const Machine& machine) const = 0;
  // Whether everything has been typed.
  virtual bool Finished() const = 0;
};

}  // namespace zdn
