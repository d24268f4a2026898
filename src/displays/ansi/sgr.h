// SPDX-License-Identifier: MIT
// Select Graphic Rendition: the parameters that set an ANSI terminal's colours.
#pragma once

#include <cstdint>
#include <string>

#include "machine/seam/display.h"

namespace zdn {

// A colour as the terminal is told it: 0xRRGGBB in 24-bit colour, else a palette index; for a
// BBS caller, one of the VGA's colour numbers (blue is 1).
using CellColour = std::uint32_t;

// SGR parameters, without the CSI and the final "m".
void AppendForegroundParameters(std::string& out, CellColour colour, ColourDepth depth);
void AppendBackgroundParameters(std::string& out, CellColour colour, ColourDepth depth);

// The ANSI colour number (red is 1) of a VGA colour number (blue is 1), 0-15: the bright
// colours are the dark ones plus 8 in both.
int AnsiColourNumber(int colour);

// "\x1b[0;1;5;31;44m": every attribute at once, from SGR 0, as ANSI-BBS terminals take them:
// a bright foreground as bold, the background's top bit as blink.
std::string FullSgr(int vgaForeground, int vgaBackground, bool blink);

}  // namespace zdn
