// SPDX-License-Identifier: MIT
// What the terminfo database says about the terminal named by $TERM.
#pragma once

namespace zdn {

struct TerminfoColours {
  bool directColour = false;  // the RGB or Tc flag
  int colours = -1;           // -1 when the terminal is unknown
  // It can place its cursor (cup); taken as so for a terminal the database does not know,
  // since every terminal in use now can.
  bool placesCursor = true;
};

TerminfoColours ReadTerminfoColours();

}  // namespace zdn
