// SPDX-License-Identifier: MIT
#include "displays/door/door_page.h"

#include <limits>

#include "machine/dos/cp437.h"

namespace zdn {
namespace {

constexpr std::uint8_t kUpperHalf = 0xDF, kLowerHalf = 0xDC, kFullBlock = 0xDB;
constexpr int kCellPixelsWide = kScreenWidth / kTextColumns;  // 4
constexpr int kCellPixelsHigh = kScreenHeight / kTextRows;    // 8
constexpr std::uint8_t kNoticeAttribute = 0x4F;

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
DoorCell HalfBlocks(std::uint8_t upper, std::uint8_t lower, const DoorCell& before) {
  if (upper == lower) {
    if (upper < 8 && before.background == upper) return {' ', before.foreground, upper, false};
    if (before.foreground == upper) return {kFullBlock, upper, before.background, false};
    if (upper < 8) return {' ', before.foreground, upper, false};
    return {kFullBlock, upper, before.background, false};
  }
  const bool upperInFront = lower < 8, lowerInFront = upper < 8;
  if (upperInFront && lowerInFront && before.foreground == lower && before.background == upper)
    return {kLowerHalf, lower, upper, false};
  if (upperInFront) return {kUpperHalf, upper, lower, false};
  if (lowerInFront) return {kLowerHalf, lower, upper, false};
  return {kUpperHalf, upper, static_cast<std::uint8_t>(lower - 8), false};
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

ColourMap NearestTextColours(const Palette& dac) {
  ColourMap map{};
  for (int colour = 0; colour < 16; ++colour)
    map[static_cast<std::size_t>(colour)] = NearestStandardColour(TextColour(dac, colour));
  return map;
}

ColourMap OwnTextColours() {
  ColourMap map{};
  for (std::uint8_t colour = 0; colour < 16; ++colour) map[colour] = colour;
  return map;
}

void TextPageCells(const Machine& machine, const ColourMap& colours, DoorPage& page) {
  for (std::size_t cell = 0; cell < page.size(); ++cell) {
    const std::uint8_t attribute = machine.textPage[2 * cell + 1];
    // A background colour with the blink bit set is its dark half on the VGA (blink on).
    std::uint8_t background = colours[(attribute >> 4) & 7];
    if (background >= 8) background = static_cast<std::uint8_t>(background - 8);
    page[cell] = {machine.textPage[2 * cell], colours[attribute & 15], background,
                  (attribute & 0x80) != 0};
  }
}

void PictureCells(const Machine& machine, DoorPage& page) {
  constexpr int kHalf = kCellPixelsHigh / 2;
  std::array<std::uint8_t, 256> nearest{};
  for (int colour = 0; colour < 256; ++colour)
    nearest[static_cast<std::size_t>(colour)] =
        NearestStandardColour(DacColour(machine.dac, colour));
  for (int row = 0; row < kTextRows; ++row) {
    DoorCell before{};
    for (int column = 0; column < kTextColumns; ++column) {
      const int left = column * kCellPixelsWide, top = row * kCellPixelsHigh;
      before = HalfBlocks(BlockColour(machine, nearest, left, top, kHalf),
                          BlockColour(machine, nearest, left, top + kHalf, kHalf), before);
      CellAt(page, column, row) = before;
    }
  }
}

char32_t PageCharacter(std::uint8_t byte) {
  return byte == 0 ? U' ' : Cp437ToUnicode(byte);
}

void PageView(const DoorPage& page, int top, int rows, CellGrid& view) {
  if (view.columns() != kTextColumns || view.rows() != rows) view = CellGrid(kTextColumns, rows);
  for (int row = 0; row < rows; ++row)
    for (int column = 0; column < kTextColumns; ++column) {
      const int pageRow = top + row;
      if (pageRow < 0 || pageRow >= kTextRows) {
        view.At(column, row) = {U' ', 7, 0, false};
        continue;
      }
      const DoorCell& cell = CellAt(page, column, pageRow);
      view.At(column, row) = {PageCharacter(cell.character), cell.foreground, cell.background,
                              cell.blink};
    }
}

void OverlayNotice(std::string_view text, int row, DoorPage& page) {
  if (row < 0 || row >= kTextRows) return;
  if (text.size() > static_cast<std::size_t>(kTextColumns)) text = text.substr(0, kTextColumns);
  const int left = (kTextColumns - static_cast<int>(text.size())) / 2;
  for (int column = 0; column < kTextColumns; ++column) {
    const int at = column - left;
    const char c =
        at >= 0 && at < static_cast<int>(text.size()) ? text[static_cast<std::size_t>(at)] : ' ';
    CellAt(page, column, row) = {static_cast<std::uint8_t>(c), kNoticeAttribute & 15,
                                 (kNoticeAttribute >> 4) & 7, false};
  }
}

}  // namespace zdn
