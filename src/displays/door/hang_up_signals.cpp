// SPDX-License-Identifier: MIT
#include "displays/door/hang_up_signals.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

#include "machine/seam/ending_signals.h"

namespace zdn {
namespace {

volatile std::sig_atomic_t caught = 0;
int pipeEnds[2] = {-1, -1};
// Never put back: from the door's start to the process's end, these signals end the run
// through the door.
ReplacedActions replaced;

void OnSignal(int signal) {
  const int saved = errno;
  if (caught == 0) caught = signal;
  if (pipeEnds[1] >= 0) {
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(pipeEnds[1], &byte, 1);
  }
  errno = saved;
}

}  // namespace

void CatchDoorSignals() {
  if (pipeEnds[0] < 0 && ::pipe2(pipeEnds, O_CLOEXEC | O_NONBLOCK) != 0)
    pipeEnds[0] = pipeEnds[1] = -1;
  struct sigaction action {};
  action.sa_handler = OnSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  TakeEndingSignals(action, replaced);
}

int CaughtSignal() {
  return caught;
}

int CaughtSignalDescriptor() {
  return pipeEnds[0];
}

}  // namespace zdn
