// SPDX-License-Identifier: MIT
// Ctrl+C typed at the terminal the window was started from. The terminal's driver turns it into
// SIGINT, which would end the program at once; on DOS the same keys were Ctrl+Break, noticed at
// the program's next console operation. So while the window shows the program, a SIGINT from
// the terminal (sent by the kernel) becomes Ctrl+Break, and one sent by another program keeps
// its usual meaning and ends the run by the signal.
#pragma once

#include <signal.h>

namespace zdn {

class TypedInterrupt {
 public:
  TypedInterrupt() = default;
  TypedInterrupt(const TypedInterrupt&) = delete;
  TypedInterrupt& operator=(const TypedInterrupt&) = delete;
  ~TypedInterrupt() { Release(); }

  // Takes SIGINT over (unless the caller chose to ignore it).
  void Take();
  // Gives SIGINT back as it was found.
  void Release();
  // Whether Ctrl+C was typed at the terminal since the last look.
  bool Typed();

 private:
  bool taken_ = false;
  struct sigaction previous_ {};
};

}  // namespace zdn
