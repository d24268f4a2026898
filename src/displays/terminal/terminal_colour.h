// SPDX-License-Identifier: MIT
// Colours for a terminal: how many it takes, and the nearest one it has for a colour of the
// live DAC.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "displays/ansi/sgr.h"
#include "machine/hardware/colour.h"
#include "machine/seam/display.h"

namespace zdn {

// What the environment says about the terminal's colours.
struct ColourEnvironment {
  std::string_view colourTerm;        // $COLORTERM
  std::string_view term;              // $TERM
  bool terminfoDirectColour = false;  // terminfo's RGB or Tc flag
  int terminfoColours = -1;           // terminfo's colors, -1 when unknown
};

// 24-bit when the terminal says so, else 256 colours when it has them, else 16.
ColourDepth GuessColourDepth(const ColourEnvironment& environment);

// The depth to draw with: the command line's choice, or the guess for this terminal.
ColourDepth ChooseColourDepth(ColourDepth option);

// A colour as the terminal is told it: 0xRRGGBB in 24-bit colour, else a palette index.
using TerminalColour = CellColour;

// The nearest of the 6 x 6 x 6 cube and the gray ramp (16 to 255); the first 16 colours are
// left out, since terminal themes change them.
int NearestXterm256(Rgb colour);
// The nearest of the 16 standard colours, in the terminal's order (0 black, 1 red, ...).
int NearestAnsi16(Rgb colour);

TerminalColour ToTerminalColour(Rgb colour, ColourDepth depth);

}  // namespace zdn
