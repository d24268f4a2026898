// SPDX-License-Identifier: MIT
// Ctrl+C while the banner's line is read from the standard input: DOS looked for Ctrl+C while it
// read a line, so it ends the run as Ctrl+Break does. Where the host has no signals (a web page)
// nothing watches for it.
#pragma once

#include <signal.h>

namespace zdn {

class LineInterrupt {
 public:
  LineInterrupt();
  ~LineInterrupt();
  LineInterrupt(const LineInterrupt&) = delete;
  LineInterrupt& operator=(const LineInterrupt&) = delete;

  // Waits until the standard input has a byte (or an end, or an error). False after Ctrl+C.
  bool WaitForInput() const;
  // Whether Ctrl+C came while the line was read, the last byte's read included.
  bool Interrupted() const;

 private:
  // What the signal watch found and gives back (nothing, on a host without signals).
  [[maybe_unused]] struct sigaction previous_ {};
  [[maybe_unused]] sigset_t previousMask_{};
};

}  // namespace zdn
