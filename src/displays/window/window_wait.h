// SPDX-License-Identifier: MIT
// Sleeping until the window system has something to say, a deadline, or a wake from another
// thread. SDL's own event wait reads the X connection sixteen times before every sleep (a
// dozen system calls for each picture of a waiting program); this sleeps in one poll on the
// connection's descriptor, and the display reads events only when some have come.
#pragma once

#include "machine/hardware/machine_clock.h"

namespace zdn {

class ConnectionWait {
 public:
  ConnectionWait();
  ConnectionWait(const ConnectionWait&) = delete;
  ConnectionWait& operator=(const ConnectionWait&) = delete;
  ~ConnectionWait();

  // Ends a Wait, now or the next one; from any thread.
  void Wake();

  // Sleeps until `connection` can be read, Wake is called, a signal arrives or `timeout`
  // (nanoseconds, rounded up to a millisecond; kNever: no limit) has passed. Returns false
  // when the time ran out with nothing to read and no wake.
  bool Wait(int connection, MachineTime timeout);

 private:
  int wake_ = -1;
};

}  // namespace zdn
