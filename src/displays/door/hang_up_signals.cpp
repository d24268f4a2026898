// SPDX-License-Identifier: MIT
#include "displays/door/hang_up_signals.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <initializer_list>

namespace zdn {
namespace {

volatile std::sig_atomic_t caught = 0;
int pipeEnds[2] = {-1, -1};

void OnHangUp(int signal) {
  const int saved = errno;
  if (caught == 0) caught = signal;
  if (pipeEnds[1] >= 0) {
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(pipeEnds[1], &byte, 1);
  }
  errno = saved;
}

}  // namespace

void CatchHangUpSignals() {
  if (pipeEnds[0] < 0 && ::pipe2(pipeEnds, O_CLOEXEC | O_NONBLOCK) != 0)
    pipeEnds[0] = pipeEnds[1] = -1;
  for (int signal : {SIGHUP, SIGTERM}) {
    struct sigaction action {};
    action.sa_handler = OnHangUp;
    sigemptyset(&action.sa_mask);
    ::sigaction(signal, &action, nullptr);
  }
}

int HangUpSignal() {
  return caught;
}

int HangUpDescriptor() {
  return pipeEnds[0];
}

}  // namespace zdn
