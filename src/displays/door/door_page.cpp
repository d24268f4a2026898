// SPDX-License-Identifier: MIT
#include "displays/door/door_page.h"

#include <limits>

#include "machine/dos/cp437.h"

namespace zdn {
namespace {

constexpr char32_t kUpperHalf = U'\u2580', kLowerHalf = U'\u2584', kFullBlock = U'\u2588';
constexpr int kCellPixelsWide = kScreenWidth / kTextColumns;  // 4
constexpr int kCellPixelsHigh = kScreenHeight / kTextRows;    // 8
constexpr CellColour kNoticeForeground = 15, kNoticeBackground = 4;

int Distance(Rgb a, Rgb b) {
  const int red = a.red - b.red, green = a.green - b.green, blue = a.blue - b.blue;
  return red * red + green * green + blue * blue;
}

// The standard colour most of a block's pixels show. A curtain or a fade passing over the block
// changes it once, where a mean colour would step through the colours in between.
std::uint8_t BlockColour(const Machine& machine, const std::array<std::uint8_t, 256>& nearest,
                         int left, int top, int height) {
  std::array<int, 16> votes{};
  for (int y = top; y < top + height; ++y)
    for (int x = left; x < left + kCellPixelsWide; ++x)
      ++votes[nearest[machine.frameBuffer[static_cast<std::size_t>(y * kScreenWidth + x)]]];
  std::uint8_t best = 0;
  for (std::uint8_t colour = 1; colour < 16; ++colour)
    if (votes[colour] > votes[best]) best = colour;
  return best;
}

// Two stacked colours in one cell. The background takes only the eight dark colours (the
// attribute's top bit is blink), so a bright colour goes in the foreground's half. Of the ways
// to draw it, the one in the colours of the cell before is taken, so that a row of the picture
// needs as few colour changes as it can.
Cell HalfBlocks(CellColour upper, CellColour lower, const Cell& before) {
  if (upper == lower) {
    if (upper < 8 && before.background == upper) return {U' ', before.foreground, upper, false};
    if (before.foreground == upper) return {kFullBlock, upper, before.background, false};
    if (upper < 8) return {U' ', before.foreground, upper, false};
    return {kFullBlock, upper, before.background, false};
  }
  const bool upperInFront = lower < 8, lowerInFront = upper < 8;
  if (upperInFront && lowerInFront && before.foreground == lower && before.background == upper)
    return {kLowerHalf, lower, upper, false};
  if (upperInFront) return {kUpperHalf, upper, lower, false};
  if (lowerInFront) return {kLowerHalf, lower, upper, false};
  return {kUpperHalf, upper, lower - 8, false};
}

}  // namespace

const std::array<Rgb, 16>& StandardColours() {
  static const std::array<Rgb, 16> colours = [] {
    std::array<Rgb, 16> table{};
    const Palette standard = StandardTextPalette();
    for (int colour = 0; colour < 16; ++colour) table[colour] = TextColour(standard, colour);
    return table;
  }();
  return colours;
}

std::uint8_t NearestStandardColour(Rgb colour) {
  const auto& standard = StandardColours();
  std::uint8_t best = 0;
  int bestDistance = std::numeric_limits<int>::max();
  for (std::uint8_t index = 0; index < 16; ++index)
    if (const int distance = Distance(colour, standard[index]); distance < bestDistance) {
      best = index;
      bestDistance = distance;
    }
  return best;
}

PageColours CallerPageColours(const Palette& dac, bool paletteChanges) {
  PageColours colours{.deviceBlinks = true};
  for (std::uint8_t colour = 0; colour < 16; ++colour)
    colours.foreground[colour] =
        paletteChanges ? colour : NearestStandardColour(TextColour(dac, colour));
  // A background colour with the blink bit set is its dark half on the VGA (blink on).
  for (std::size_t colour = 0; colour < colours.background.size(); ++colour)
    colours.background[colour] = colours.foreground[colour] & 7;
  return colours;
}

void DrawBlockPicture(const Machine& machine, CellArea area, CellGrid& grid) {
  constexpr int kHalf = kCellPixelsHigh / 2;
  std::array<std::uint8_t, 256> nearest{};
  for (int colour = 0; colour < 256; ++colour)
    nearest[static_cast<std::size_t>(colour)] =
        NearestStandardColour(DacColour(machine.dac, colour));
  for (int row = 0; row < kTextRows; ++row) {
    Cell before = kClearedCell;
    for (int column = 0; column < kTextColumns; ++column) {
      const int left = column * kCellPixelsWide, top = row * kCellPixelsHigh;
      before = HalfBlocks(BlockColour(machine, nearest, left, top, kHalf),
                          BlockColour(machine, nearest, left, top + kHalf, kHalf), before);
      const int x = area.left + column, y = area.top + row;
      if (x >= 0 && x < grid.columns() && y >= 0 && y < grid.rows()) grid.At(x, y) = before;
    }
  }
}

void OverlayNotice(std::string_view text, int row, CellGrid& grid) {
  if (row < 0 || row >= grid.rows()) return;
  const int width = grid.columns();
  if (text.size() > static_cast<std::size_t>(width)) text = text.substr(0, width);
  const int left = (width - static_cast<int>(text.size())) / 2;
  for (int column = 0; column < width; ++column) {
    const int at = column - left;
    const char c =
        at >= 0 && at < static_cast<int>(text.size()) ? text[static_cast<std::size_t>(at)] : ' ';
    grid.At(column, row) = {Cp437ToUnicode(static_cast<std::uint8_t>(c)), kNoticeForeground,
                            kNoticeBackground, false};
  }
}

}  // namespace zdn
