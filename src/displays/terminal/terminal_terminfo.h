// What the terminfo database says about the terminal named by $TERM.
#pragma once

namespace zdn {

struct TerminfoColours {
  bool directColour = false;  // the RGB or Tc flag
  int colours = -1;           // -1 when the terminal is unknown
};

TerminfoColours ReadTerminfoColours();

}  // namespace zdn
