// SPDX-License-Identifier: MIT
// Kept apart: <term.h> defines macros named after every capability (columns, lines, ...).
#include "displays/terminal/terminal_terminfo.h"

#include <curses.h>
#include <term.h>
#include <unistd.h>

#include <cstdlib>

namespace zdn {

TerminfoColours ReadTerminfoColours() {
  TerminfoColours result;
  const char* name = std::getenv("TERM");
  if (name == nullptr || *name == '\0') return result;
  int error = 0;
  // No descriptor: only the database is read, nothing is sent to the terminal.
  TERMINAL* saved = cur_term;
  if (setupterm(name, -1, &error) != OK) return result;
  result.directColour = tigetflag("RGB") == 1 || tigetflag("Tc") == 1;
  result.colours = tigetnum("colors");
  const char* cup = tigetstr("cup");
  result.placesCursor = cup != nullptr && cup != reinterpret_cast<char*>(-1);
  if (result.colours < 0) result.colours = -1;
  del_curterm(cur_term);
  cur_term = saved;
  return result;
}

}  // namespace zdn
