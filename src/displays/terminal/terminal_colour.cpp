// SPDX-License-Identifier: MIT
#include "displays/terminal/terminal_colour.h"

#include <array>
#include <cstdlib>
#include <limits>

#include "displays/terminal/terminal_terminfo.h"

namespace zdn {
namespace {

constexpr std::array<int, 6> kCubeLevels = {0, 95, 135, 175, 215, 255};

// The 16 colours as terminals show them, in the terminal's order: the VGA's, so that an unfaded
// text colour finds its own number; but for colour 3, which the VGA shows brown and xterm, VTE,
// kitty, PuTTY and most others a dark yellow. The VGA's brown comes out red there, where
// yellow would put yellow spots in the red lettering of the title.
constexpr std::array<Rgb, 16> kAnsiColours = {{
    {0, 0, 0},
    {170, 0, 0},
    {0, 170, 0},
    {205, 205, 0},
    {0, 0, 170},
    {170, 0, 170},
    {0, 170, 170},
    {170, 170, 170},
    {85, 85, 85},
    {255, 85, 85},
    {85, 255, 85},
    {255, 255, 85},
    {85, 85, 255},
    {255, 85, 255},
    {85, 255, 255},
    {255, 255, 255},
}};

int Distance(Rgb a, int red, int green, int blue) {
  const int dr = a.red - red, dg = a.green - green, db = a.blue - blue;
  // Weighted for the eye, which tells greens apart best and blues worst.
  return 2 * dr * dr + 4 * dg * dg + 3 * db * db;
}

int NearestCubeStep(int value) {
  int best = 0;
  for (int step = 1; step < 6; ++step)
    if (std::abs(kCubeLevels[step] - value) < std::abs(kCubeLevels[best] - value)) best = step;
  return best;
}

}  // namespace

ColourDepth GuessColourDepth(const ColourEnvironment& environment) {
  if (environment.colourTerm == "truecolor" || environment.colourTerm == "24bit" ||
      environment.terminfoDirectColour)
    return ColourDepth::TrueColour;
  if (environment.terminfoColours >= 256 ||
      environment.term.find("256color") != std::string_view::npos)
    return ColourDepth::Palette256;
  return ColourDepth::Palette16;
}

ColourDepth ChooseColourDepth(ColourDepth option) {
  if (option != ColourDepth::Guess) return option;
  const char* colourTerm = std::getenv("COLORTERM");
  const char* term = std::getenv("TERM");
  const TerminfoColours terminfo = ReadTerminfoColours();
  return GuessColourDepth(
      {colourTerm ? colourTerm : "", term ? term : "", terminfo.directColour, terminfo.colours});
}

int NearestXterm256(Rgb colour) {
  const int r = NearestCubeStep(colour.red), g = NearestCubeStep(colour.green),
            b = NearestCubeStep(colour.blue);
  int best = 16 + 36 * r + 6 * g + b;
  int bestDistance = Distance(colour, kCubeLevels[r], kCubeLevels[g], kCubeLevels[b]);
  for (int gray = 0; gray < 24; ++gray) {
    const int level = 8 + 10 * gray;
    const int distance = Distance(colour, level, level, level);
    if (distance < bestDistance) {
      bestDistance = distance;
      best = 232 + gray;
    }
  }
  return best;
}

int NearestAnsi16(Rgb colour) {
  int best = 0;
  int bestDistance = std::numeric_limits<int>::max();
  for (int index = 0; index < 16; ++index) {
    const Rgb& candidate = kAnsiColours[static_cast<std::size_t>(index)];
    const int distance = Distance(colour, candidate.red, candidate.green, candidate.blue);
    if (distance < bestDistance) {
      bestDistance = distance;
      best = index;
    }
  }
  return best;
}

TerminalColour ToTerminalColour(Rgb colour, ColourDepth depth) {
  switch (depth) {
    case ColourDepth::TrueColour:
      return (TerminalColour{colour.red} << 16) | (TerminalColour{colour.green} << 8) | colour.blue;
    case ColourDepth::Palette256:
      return static_cast<TerminalColour>(NearestXterm256(colour));
    case ColourDepth::Guess:
    case ColourDepth::Palette16:
      break;
  }
  return static_cast<TerminalColour>(NearestAnsi16(colour));
}

}  // namespace zdn
