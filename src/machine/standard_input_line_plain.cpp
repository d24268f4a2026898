// SPDX-License-Identifier: MIT
// The banner's line where the host has no signals to watch for Ctrl+C (the web page, whose
// console takes the line from the page's keyboard and so never comes here but for a redirect).
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "machine/exit_chain.h"
#include "machine/machine.h"
#include "machine/standard_input_line.h"

namespace zdn {

std::string ReadStandardInputLine(std::size_t capacity) {
  std::string line;
  while (true) {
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
  pc.clock.CatchUpWithWall();
  return line;
}

}  // namespace zdn
