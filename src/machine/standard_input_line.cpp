// SPDX-License-Identifier: MIT
#include "machine/standard_input_line.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>

#include "machine/exit_chain.h"
#include "machine/machine.h"

namespace zdn {
namespace {

volatile std::sig_atomic_t interrupted = 0;

void OnInterrupt(int) {
  interrupted = 1;
}

// While the banner's line is read, Ctrl+C (SIGINT) ends the run as Ctrl+Break does, since DOS
// looked for Ctrl+C while it read a line. SIGINT waits blocked between reads, so that it can
// only come inside the wait for input; a SIGINT the caller chose to ignore stays ignored.
class InterruptEndsTheRead {
 public:
  InterruptEndsTheRead() {
    struct sigaction action {};
    action.sa_handler = OnInterrupt;
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGINT, &action, &previous_);
    if (previous_.sa_handler == SIG_IGN) ::sigaction(SIGINT, &previous_, nullptr);
    sigset_t interrupt;
    sigemptyset(&interrupt);
    sigaddset(&interrupt, SIGINT);
    ::sigprocmask(SIG_BLOCK, &interrupt, &previousMask_);
    interrupted = 0;
  }
  ~InterruptEndsTheRead() {
    ::sigaction(SIGINT, &previous_, nullptr);
    ::sigprocmask(SIG_SETMASK, &previousMask_, nullptr);
  }
  InterruptEndsTheRead(const InterruptEndsTheRead&) = delete;
  InterruptEndsTheRead& operator=(const InterruptEndsTheRead&) = delete;

  // Waits until the standard input has a byte (or an end, or an error). False after Ctrl+C.
  bool WaitForInput() const {
    sigset_t waiting = previousMask_;
    sigdelset(&waiting, SIGINT);
    pollfd input{STDIN_FILENO, POLLIN, 0};
    while (::ppoll(&input, 1, nullptr, &waiting) < 0) {
      if (interrupted) return false;
      if (errno != EINTR) break;  // the read that follows reports the error
    }
    return !interrupted;
  }

  // A Ctrl+C that came while the last byte was read ends the run too; taken here, it cannot
  // reach the caller's action once the read is over.
  bool Interrupted() const {
    sigset_t interrupt;
    sigemptyset(&interrupt);
    sigaddset(&interrupt, SIGINT);
    const timespec now{};
    while (::sigtimedwait(&interrupt, nullptr, &now) == SIGINT) interrupted = 1;
    return interrupted != 0;
  }

 private:
  struct sigaction previous_ {};
  sigset_t previousMask_{};
};

}  // namespace

std::string ReadStandardInputLine(std::size_t capacity) {
  std::string line;
  bool broken = false;
  {
    const InterruptEndsTheRead interrupt;
    while (true) {
      if (!interrupt.WaitForInput()) {
        broken = true;
        break;
      }
      char c;
      const ssize_t got = ::read(STDIN_FILENO, &c, 1);
      if (got < 0 && errno == EINTR) continue;
      if (got < 0) {
        SetIoFailure(errno, std::string("cannot read the standard input: ") + std::strerror(errno));
        break;
      }
      if (got == 0 || c == '\n') break;
      if (c != '\r' && line.size() < capacity) line += c;
    }
    broken = broken || interrupt.Interrupted();
  }
  if (broken) ExitProgram(kBreakExitCode);
  pc.clock.CatchUpWithWall();
  return line;
}

}  // namespace zdn
