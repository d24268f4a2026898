// SPDX-License-Identifier: MIT
#include "machine/seam/standard_input_line.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "machine/dos/exit_chain.h"
#include "machine/hardware/machine.h"
#include "machine/seam/ending_signals.h"
#include "machine/seam/line_interrupt.h"

namespace zdn {

std::string ReadStandardInputLine(std::size_t capacity) {
  std::string line;
  bool broken = false;
  {
    const LineInterrupt interrupt;
    while (true) {
      if (!interrupt.WaitForInput()) {
        broken = true;
        break;
      }
      // The wait also returns when an ending signal interrupts it, with perhaps no input there;
      // without this check the read below could block.
      EndIfAskedTo();
      char c;
      // One byte at a time, so that nothing after the line's end is taken from the input.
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
  // Done outside the block above, when the interrupt watch has already put back the caller's
  // SIGINT action and mask.
  if (broken) EndRun(kBreakExitCode, {});
  pc.clock.CatchUpWithWall();
  return line;
}

}  // namespace zdn
