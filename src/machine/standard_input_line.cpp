// SPDX-License-Identifier: MIT
#include "machine/standard_input_line.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "machine/ending_signals.h"
#include "machine/exit_chain.h"
#include "machine/line_interrupt.h"
#include "machine/machine.h"

namespace zdn {

std::string ReadStandardInputLine(std::size_t capacity) {
  std::string line;
  bool broken = false;
  {
    // The inner block sets how long Ctrl+C is watched for: its end restores the caller's handling
    // before the run is ended or the line returned.
    const LineInterrupt interrupt;
    while (true) {
      if (!interrupt.WaitForInput()) {
        broken = true;
        break;
      }
      EndIfAskedTo();
      char c;
      const ssize_t got = ::read(STDIN_FILENO, &c, 1);
      if (got < 0 && errno == EINTR) continue;
      if (got < 0) {
        SetIoFailure(errno, std::string("cannot read the standard input: ") + std::strerror(errno));
        break;
      }
      // An input that ends without a newline still yields the characters read so far.
      if (got == 0 || c == '\n') break;
      // With a capacity of 3, "abcde" keeps "abc"; the rest is still read, so it is not left for a
      // later reader.
      if (c != '\r' && line.size() < capacity) line += c;
    }
    broken = broken || interrupt.Interrupted();
  }
  if (broken) EndRun(kBreakExitCode, {});
  pc.clock.CatchUpWithWall();
  return line;
}

}  // namespace zdn
