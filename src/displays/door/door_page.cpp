#include "displays/door/door_page.h"

#include <limits>

namespace zdn {
namespace {

constexpr std::uint8_t kUpperHalf = 0xDF, kLowerHalf = 0xDC, kFullBlock = 0xDB;
constexpr int kCellPixelsWide = kScreenWidth / kTextColumns;  // 4
constexpr int kCellPixelsHigh = kScreenHeight / kTextRows;    // 8
constexpr std::uint8_t kNoticeAttribute = 0x4F;

const std::array<Rgb, 16>& StandardColours() {
  static const std::array<Rgb, 16> colours = [] {
    std::array<Rgb, 16> table{};
    const Palette standard = StandardTextPalette();
    for (int colour = 0; colour < 16; ++colour) table[colour] = TextColour(standard, colour);
    return table;
  }();
  return colours;
}

int Distance(Rgb a, Rgb b) {
  const int red = a.red - b.red, green = a.green - b.green, blue = a.blue - b.blue;
  return red * red + green * green + blue * blue;
}

// The mean colour of a block of pixels through the live DAC.
Rgb BlockColour(const Machine& machine, int left, int top, int height) {
  int red = 0, green = 0, blue = 0;
  for (int y = top; y < top + height; ++y)
    for (int x = left; x < left + kCellPixelsWide; ++x) {
      const Rgb pixel = DacColour(
          machine.dac, machine.frameBuffer[static_cast<std::size_t>(y * kScreenWidth + x)]);
      red += pixel.red;
      green += pixel.green;
      blue += pixel.blue;
    }
  const int count = kCellPixelsWide * height;
  return {static_cast<std::uint8_t>(red / count), static_cast<std::uint8_t>(green / count),
          static_cast<std::uint8_t>(blue / count)};
}

// Two stacked colours in one cell. The background takes only the eight dark colours (the
// attribute's top bit is blink), so a bright colour goes in the foreground's half.
DoorCell HalfBlocks(std::uint8_t upper, std::uint8_t lower) {
  if (upper == lower) return {kFullBlock, upper, 0, false};
  if (lower < 8) return {kUpperHalf, upper, lower, false};
  if (upper < 8) return {kLowerHalf, lower, upper, false};
  return {kUpperHalf, upper, static_cast<std::uint8_t>(lower - 8), false};
}

}  // namespace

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
  for (int row = 0; row < kTextRows; ++row)
    for (int column = 0; column < kTextColumns; ++column) {
      const int left = column * kCellPixelsWide, top = row * kCellPixelsHigh;
      CellAt(page, column, row) =
          HalfBlocks(NearestStandardColour(BlockColour(machine, left, top, kHalf)),
                     NearestStandardColour(BlockColour(machine, left, top + kHalf, kHalf)));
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
