// SPDX-License-Identifier: MIT
// The signals whose default action ends the process, held back while the program changes
// something outside itself that must not be left half done (a file under a temporary name).
#pragma once

#include <signal.h>

namespace zdn {

// While one of these lives, every signal that would end the process waits; when it goes, a
// signal that came meanwhile is delivered, so the process ends after the change, not inside
// it. Faults (a bad address, an illegal instruction) cannot wait and are not held.
class EndingSignalsHeld {
 public:
  EndingSignalsHeld();
  ~EndingSignalsHeld();
  EndingSignalsHeld(const EndingSignalsHeld&) = delete;
  EndingSignalsHeld& operator=(const EndingSignalsHeld&) = delete;

 private:
  sigset_t previous_{};
};

// Every signal whose default action ends the process and that another process can send. Safe
// in a signal handler.
sigset_t EndingSignals();

}  // namespace zdn
