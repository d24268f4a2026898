// SPDX-License-Identifier: MIT
// Opening the terminal display: a terminal that can show the program, its codeset, its colours.
#include <unistd.h>

#include <cstdlib>

#include "displays/terminal/terminal_display.h"
#include "displays/terminal/terminal_terminfo.h"
#include "displays/terminal/terminal_tty.h"
#include "machine/seam/host_output.h"

namespace zdn {
namespace {

// Why the terminal named by $TERM cannot show the program; empty when it can.
std::string TerminalUnfit() {
  const char* term = std::getenv("TERM");
  if (term == nullptr || *term == '\0')
    return "the terminal display needs to know the terminal: TERM is not set";
  if (!ReadTerminfoColours().placesCursor)
    return std::string(
               "the terminal display needs a terminal that can place its cursor, and "
               "TERM=") +
           term + " cannot";
  return {};
}

}  // namespace

std::unique_ptr<Display> OpenTerminalDisplay(ColourDepth colours, std::string& error) {
  if (std::string unfit = TerminalUnfit(); !unfit.empty()) {
    error = std::move(unfit);
    return nullptr;
  }
  const int fd = OpenControllingTerminal();
  if (fd < 0) {
    error = "the terminal display needs a terminal, and this process has none";
    return nullptr;
  }
  std::string codesetName;
  const Codeset codeset = LocaleCodeset(codesetName);
  if (codeset == Codeset::Ascii)
    WriteAll(STDERR_FILENO, "zdnapp: the terminal's character set (" + codesetName +
                                ") has no box or block characters; they are shown as plain "
                                "ASCII\n");
  return std::make_unique<TerminalDisplay>(fd, ChooseColourDepth(colours),
                                           colours == ColourDepth::Guess, codeset);
}

}  // namespace zdn
