// SPDX-License-Identifier: MIT
// The menu screen: the group's logo in block and shade characters, the program's name, the
// artist's signature and the three items of the role menu.
#include <array>
#include <string_view>

#include "logo_letters.h"
#include "screen_drawing.h"

namespace zdn::drawing {
namespace {

// The logo is drawn on a grid of half cells: every text row holds two pixel rows, the upper
// and the lower half of its cells, which the half-block characters show one at a time.
constexpr int kLogoTop = 2;             // text row of pixel row 0
constexpr int kLogoPixelRows = 2 * 16;  // text rows 2 to 17

// How a whole cell of each ink looks on each text row of the logo: the colours run from a
// bright top through a shaded middle down to the darker foot.
struct Look {
  std::uint8_t character;
  std::uint8_t foreground;
  std::uint8_t background;
};

constexpr std::array<Look, 16> kCapitalLooks = {{
    {kDarkShade, kWhite, kLightGrey},  // row 2
    {kFullBlock, kLightCyan, kBlack},
    {kFullBlock, kLightCyan, kBlack},
    {kDarkShade, kLightCyan, kCyan},
    {kMediumShade, kLightCyan, kCyan},
    {kLightShade, kLightCyan, kCyan},
    {kFullBlock, kCyan, kBlack},
    {kFullBlock, kCyan, kBlack},
    {kFullBlock, kCyan, kBlack},
    {kFullBlock, kCyan, kBlack},
    {kDarkShade, kCyan, kBlack},
    {kDarkShade, kCyan, kBlack},
    {kMediumShade, kCyan, kBlack},
    {kLightShade, kCyan, kBlack},  // row 15
    {kLightShade, kCyan, kBlack},
    {kLightShade, kCyan, kBlack},
}};

constexpr std::array<Look, 16> kSmallLooks = {{
    {kFullBlock, kLightRed, kBlack},  // row 2: the dot of the i
    {kFullBlock, kLightRed, kBlack},
    {kFullBlock, kLightRed, kBlack},
    {kFullBlock, kLightRed, kBlack},
    {kFullBlock, kLightRed, kBlack},
    {kDarkShade, kWhite, kLightGrey},  // row 7: the top of the small letters
    {kFullBlock, kLightRed, kBlack},
    {kFullBlock, kLightRed, kBlack},
    {kFullBlock, kLightRed, kBlack},
    {kDarkShade, kLightRed, kBlack},
    {kFullBlock, kRed, kBlack},
    {kDarkShade, kRed, kBlack},
    {kMediumShade, kRed, kBlack},
    {kLightShade, kRed, kBlack},  // row 15
    {kFullBlock, kRed, kBlack},   // rows 16 and 17: the flourish and its drop
    {kFullBlock, kRed, kBlack},
}};

struct PixelGrid {
  std::array<std::array<Ink, 81>, kLogoPixelRows> ink{};

  Ink At(int column, int y) const {
    if (column < 1 || column > 80 || y < 0 || y >= kLogoPixelRows) return Ink::None;
    return ink[static_cast<std::size_t>(y)][static_cast<std::size_t>(column)];
  }
  void Set(int column, int y, Ink value) {
    ink[static_cast<std::size_t>(y)][static_cast<std::size_t>(column)] = value;
  }
};

PixelGrid LogoPixels() {
  PixelGrid grid;
  for (const Letter& letter : kLetters)
    for (int y = 0; y < kLetterPixelRows; ++y)
      for (std::size_t x = 0; x < letter.pixels[static_cast<std::size_t>(y)].size(); ++x)
        if (letter.pixels[static_cast<std::size_t>(y)][x] == '#')
          grid.Set(letter.column + static_cast<int>(x), y, letter.ink);
  // A shadow one column right and one pixel row down, kept above the line of the name.
  PixelGrid shaded = grid;
  for (int y = 1; y < kLetterPixelRows; ++y)
    for (int column = 2; column <= 79; ++column)
      if (grid.At(column, y) == Ink::None && grid.At(column - 1, y - 1) != Ink::None)
        shaded.Set(column, y, Ink::Shadow);
  // The a runs out in a flourish under its own foot and lets one drop fall.
  for (int column = 13; column <= 19; ++column) shaded.Set(column, 28, Ink::Small);
  shaded.Set(14, 30, Ink::Small);
  return shaded;
}

Look LookOf(Ink ink, int textRow) {
  const auto at = static_cast<std::size_t>(textRow - kLogoTop);
  switch (ink) {
    case Ink::Capital:
      return kCapitalLooks[at];
    case Ink::Small:
      return kSmallLooks[at];
    case Ink::Shadow:
      return {kFullBlock, kDarkGrey, kBlack};
    case Ink::None:
      break;
  }
  return {' ', kLightGrey, kBlack};
}

bool IsShade(std::uint8_t character) {
  return character == kLightShade || character == kMediumShade || character == kDarkShade;
}

// The colour a half cell of this ink shows.
std::uint8_t HalfColour(Ink ink, int textRow) {
  return LookOf(ink, textRow).foreground;
}

void DrawLogo(Canvas& canvas) {
  const PixelGrid grid = LogoPixels();
  for (int textRow = kLogoTop; textRow < kLogoTop + kLogoPixelRows / 2; ++textRow) {
    const int y = 2 * (textRow - kLogoTop);
    for (int column = 1; column <= 80; ++column) {
      const Ink upper = grid.At(column, y), lower = grid.At(column, y + 1);
      if (upper == Ink::None && lower == Ink::None) continue;
      if (upper == lower) {
        const Look look = LookOf(upper, textRow);
        canvas.Put(column, textRow, look.character, Attribute(look.foreground, look.background));
        continue;
      }
      const std::uint8_t top = HalfColour(upper, textRow), bottom = HalfColour(lower, textRow);
      const Ink letter = upper == Ink::None || upper == Ink::Shadow ? lower : upper;
      if (letter != Ink::None && letter != Ink::Shadow &&
          IsShade(LookOf(letter, textRow).character)) {
        // Where a letter fades out in shades a half cell would stand out bright: the whole cell
        // takes the shade instead.
        const Look look = LookOf(letter, textRow);
        canvas.Put(column, textRow, look.character, Attribute(look.foreground, look.background));
      } else if (upper == Ink::None) {
        canvas.Put(column, textRow, kLowerHalf, Attribute(bottom));
      } else if (lower == Ink::None) {
        canvas.Put(column, textRow, kUpperHalf, Attribute(top));
      } else if (bottom < 8) {
        canvas.Put(column, textRow, kUpperHalf, Attribute(top, bottom));
      } else if (top < 8) {
        canvas.Put(column, textRow, kLowerHalf, Attribute(bottom, top));
      } else {
        // Two bright halves: the letter wins over its shadow.
        const bool upperWins = upper != Ink::Shadow;
        canvas.Put(column, textRow, upperWins ? kUpperHalf : kLowerHalf,
                   Attribute(upperWins ? top : bottom));
      }
    }
  }
}

// Texts that fade in from the dark: each column range in its own grey.
struct Shade {
  int first, last;
  std::uint8_t colour;
};

void ShadedText(Canvas& canvas, int column, int row, std::string_view text,
                std::initializer_list<Shade> shades) {
  canvas.Text(column, row, text, Attribute(kWhite));
  for (const Shade& shade : shades)
    canvas.Colour(shade.first, shade.last, row, Attribute(shade.colour));
}

}  // namespace

Canvas DrawMenuScreen() {
  Canvas canvas(25);
  DrawLogo(canvas);
  ShadedText(canvas, 28, 16, "Application Generator",
             {{28, 28, kDarkGrey},
              {29, 30, kLightGrey},
              {31, 45, kWhite},
              {46, 47, kLightGrey},
              {48, 48, kDarkGrey}});
  canvas.Text(58, 16, "─═[", Attribute(kDarkGrey));
  canvas.Text(61, 16, " art by Vexrin ", Attribute(kLightGrey));
  canvas.Text(76, 16, "]═─", Attribute(kDarkGrey));
  ShadedText(canvas, 31, 18, "I wanna be a ..",
             {{31, 32, kDarkGrey}, {33, 34, kLightGrey}, {35, 45, kWhite}});
  ShadedText(canvas, 29, 20, "[ ] ZaRDoNi Writer!",
             {{29, 33, kDarkGrey}, {34, 35, kLightGrey}, {36, 47, kWhite}});
  ShadedText(canvas, 29, 21, "[ ] ZaRDoNi Courier!",
             {{29, 33, kDarkGrey}, {34, 35, kLightGrey}, {36, 48, kWhite}});
  ShadedText(canvas, 29, 22, "[ ] Quit!",
             {{29, 33, kDarkGrey}, {34, 34, kLightGrey}, {35, 37, kWhite}});
  return canvas;
}

}  // namespace zdn::drawing
