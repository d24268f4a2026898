// SPDX-License-Identifier: MIT
#include "displays/window/window_wait.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <limits>

namespace zdn {

ConnectionWait::ConnectionWait() : wake_(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}

ConnectionWait::~ConnectionWait() {
  if (wake_ >= 0) ::close(wake_);
}

void ConnectionWait::Wake() {
  const std::uint64_t one = 1;
  if (wake_ < 0) return;
  // Only full: then a wake is due anyway.
  [[maybe_unused]] const auto written = ::write(wake_, &one, sizeof one);
}

bool ConnectionWait::Wait(int connection, MachineTime timeout) {
  pollfd watched[2] = {{connection, POLLIN, 0}, {wake_, POLLIN, 0}};
  // Rounded up: waking a little late changes nothing that is shown (machine time stops at the
  // deadline), while waking early costs a second wake.
  const MachineTime longest = Milliseconds(std::numeric_limits<int>::max() / 2);
  const int milliseconds =
      timeout >= longest
          ? -1
          : static_cast<int>((std::max<MachineTime>(timeout, 0) + Milliseconds(1) - 1) /
                             Milliseconds(1));
  // A signal (Ctrl+C at the terminal) ends the poll early, which is what it should do.
  if (::poll(watched, wake_ >= 0 ? 2 : 1, milliseconds) == 0) return false;
  if ((watched[1].revents & POLLIN) != 0) {
    std::uint64_t count = 0;
    [[maybe_unused]] const auto read = ::read(wake_, &count, sizeof count);
  }
  return true;
}

}  // namespace zdn
