// SPDX-License-Identifier: MIT
#include "displays/ansi/sgr.h"

#include <array>

namespace zdn {
namespace {

// The VGA's colour numbers (blue is 1) as ANSI's (red is 1).
constexpr std::array<int, 8> kAnsiColour = {0, 4, 2, 6, 1, 5, 3, 7};

// The digits come out lowest first, so they are stored and then appended backwards. The loop body
// runs once even for 0, which has to give "0".
void AppendNumber(std::string& out, unsigned value) {
  char digits[12];
  int length = 0;
  do {
    digits[length++] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value != 0);
  while (length > 0) out += digits[--length];
}

void AppendParameters(std::string& out, CellColour colour, ColourDepth depth, bool background) {
  switch (depth) {
    case ColourDepth::TrueColour:
      out += background ? "48;2;" : "38;2;";
      AppendNumber(out, (colour >> 16) & 0xFF);
      out += ';';
      AppendNumber(out, (colour >> 8) & 0xFF);
      out += ';';
      AppendNumber(out, colour & 0xFF);
      return;
    case ColourDepth::Palette256:
      out += background ? "48;5;" : "38;5;";
      AppendNumber(out, colour);
      return;
    case ColourDepth::Guess:
    case ColourDepth::Palette16:
      // Indices 0-7 count from 30 and 8-15 from 90, a background 10 higher: 12 gives 82 + 12 = 94,
      // or 104 as a background.
      AppendNumber(out, (colour < 8 ? 30 : 82) + (background ? 10 : 0) + colour);
      return;
  }
}

}  // namespace

void AppendForegroundParameters(std::string& out, CellColour colour, ColourDepth depth) {
  AppendParameters(out, colour, depth, false);
}

void AppendBackgroundParameters(std::string& out, CellColour colour, ColourDepth depth) {
  AppendParameters(out, colour, depth, true);
}

int AnsiColourNumber(int colour) {
  // Just the low three bits are reordered: 12 is 8 + 4, so it becomes 8 + 1 = 9.
  return kAnsiColour[static_cast<std::size_t>(colour & 7)] + (colour & 8);
}

std::string FullSgr(int vgaForeground, int vgaBackground, bool blink) {
  // The leading 0 clears bold and blink left from earlier text, since the parameters after it can
  // only switch them on. Foreground 12 on background 1, blinking, gives 0;1;5;31;44.
  std::string sgr = "\x1b[0";
  if (vgaForeground >= 8) sgr += ";1";
  if (blink) sgr += ";5";
  sgr += ";3" + std::to_string(AnsiColourNumber(vgaForeground & 7));
  sgr += ";4" + std::to_string(AnsiColourNumber(vgaBackground & 7));
  return sgr + "m";
}

}  // namespace zdn
