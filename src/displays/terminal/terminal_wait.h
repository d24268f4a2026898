// SPDX-License-Identifier: MIT
// The terminal's own time and state, for the display's waits.
#pragma once

#include <poll.h>

#include <chrono>
#include <cstdint>

namespace zdn {

// The real steady clock in nanoseconds: for the terminal's own timing (escape sequences,
// answers), which goes on while the machine clock stands still.
inline std::int64_t RealNow() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// Whether poll() found the terminal gone.
inline bool HungUp(short events) {
  return (events & (POLLHUP | POLLERR | POLLNVAL)) != 0;
}

}  // namespace zdn
