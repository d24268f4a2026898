// SPDX-License-Identifier: MIT
// The headless display: shows nothing, types only its key script. On the virtual clock a whole
// run takes milliseconds; on the real clock its waits sleep.
#pragma once

#include "machine/seam/display.h"

namespace zdn {

class HeadlessDisplay final : public Display {
 public:
  void Start(Machine&) override {}
  void RunUntil(Machine& machine, MachineTime deadline, bool wakeOnInput) override;
  void Poll(Machine&) override {}
  bool HasOwnInput() const override { return false; }
  void Stop(const Machine&) override {}
};

}  // namespace zdn
