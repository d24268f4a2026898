// SPDX-License-Identifier: MIT
#include "displays/render/renderer.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "displays/render/font.h"
#include "machine/hardware/colour.h"

namespace zdn {
namespace {

// Turns the machine's video memory into packed RGB dots. The RenderMachine overloads end in the
// one that takes a moment, which chooses by video mode: graphics looks each byte up in the colour
// registers, while text composes cells from glyph, attribute, cursor and blink phase. Both paths
// pack their colours into a table first, so the dot loops do only lookups and masks. The row and
// line limits let a caller redraw part of a picture it already holds, and the blink helpers tell
// when a text picture changes without a write.
constexpr std::uint8_t kBlinkBit = 0x80;

// Four dots at a time.
typedef PackedRgb FourDots __attribute__((vector_size(16)));

// For each pattern of 9 dots (bit 8 the leftmost), each dot as all ones when it is lit: a cell
// row is painted with masks rather than a branch a dot.
struct DotMask {
  FourDots left, middle;  // dots 0-3 and 4-7
  PackedRgb ninth;
};
using DotMasks = std::array<DotMask, 512>;
const DotMasks kDotMasks = [] {
  DotMasks masks{};
  auto lit = [](unsigned dots, unsigned x) {
    // Dot 0 tests bit 8 and dot 8 tests bit 0. A lit dot is all ones, not 1, so that ANDing with
    // it keeps a whole packed colour.
    return (dots & (0x100u >> x)) ? ~PackedRgb{0} : PackedRgb{0};
  };
  for (unsigned dots = 0; dots < 512; ++dots) {
    masks[dots].left = FourDots{lit(dots, 0), lit(dots, 1), lit(dots, 2), lit(dots, 3)};
    masks[dots].middle = FourDots{lit(dots, 4), lit(dots, 5), lit(dots, 6), lit(dots, 7)};
    masks[dots].ninth = lit(dots, 8);
  }
  return masks;
}();

// What every scan line of a cell needs, worked out once a text row.
struct CellInk {
  const std::uint8_t* glyph;
  PackedRgb background;
  // background ^ (difference & mask) yields the background for a zero mask and the foreground for
  // all ones, so a dot needs no branch.
  PackedRgb difference;  // foreground ^ background
  bool ninth;
  // Hides the character only: its dots stay 0 and the cell is still painted in its background.
  bool hidden;
};

}  // namespace

void RenderText(const TextPage& page, const Palette& dac, std::optional<CursorPosition> cursor,
                std::int64_t frame, Picture& out, int firstRow, int lastRow) {
  out.Resize(kTextPictureWidth, kTextPictureHeight);
  std::array<PackedRgb, 16> colours{};
  for (int c = 0; c < 16; ++c) colours[static_cast<std::size_t>(c)] = Pack(TextColour(dac, c));
  const bool blinkShown = BlinkShown(frame);
  // The cursor shares the characters' blink phase. An absent cursor makes this false, which guards
  // the dereferences of `cursor` below.
  const bool cursorShown = cursor && cursor->OnPage() && blinkShown;

  std::array<CellInk, kTextColumns> cells{};
  for (int row = std::max(firstRow, 0); row < std::min(lastRow, kTextRows); ++row) {
    for (int column = 0; column < kTextColumns; ++column) {
      const std::size_t cell = CellOffset(column, row);
      const std::uint8_t character = page[cell];
      const std::uint8_t attribute = page[cell + 1];
      // Bit 7 is masked off because it means blinking: attribute 0x9E gives background 1,
      // foreground 14 and a blinking character.
      const PackedRgb background = colours[(attribute >> 4) & 0x07];
      cells[static_cast<std::size_t>(column)] = {
          GlyphRows(character).data(), background, colours[attribute & 0x0F] ^ background,
          RepeatsEighthDot(character), (attribute & kBlinkBit) != 0 && !blinkShown};
    }
    for (int line = 0; line < kGlyphHeight; ++line) {
      PackedRgb* dot = out.Row(row * kGlyphHeight + line);
      // -1 matches no column, so lines without the cursor need no further test in the loop.
      const int underlined =
          cursorShown && cursor->row == row && line >= kCursorFirstLine && line <= kCursorLastLine
              ? cursor->column
              : -1;
      for (int column = 0; column < kTextColumns; ++column, dot += kCellWidth) {
        const CellInk& ink = cells[static_cast<std::size_t>(column)];
        unsigned dots = 0;
        if (column == underlined) {
          // Tested before `hidden` and the glyph, so the underline covers all nine dots in the
          // cell's foreground.
          dots = 0x1FF;
        } else if (!ink.hidden) {
          // The glyph's 8 bits move to bits 8 to 1, leaving bit 0 for the ninth dot.
          dots = static_cast<unsigned>(ink.glyph[line]) << 1;
          // Bit 1 now holds the eighth dot; copying it to bit 0 turns 0xFF, shifted to 0x1FE, into
          // 0x1FF, so line-drawing shapes join across cells.
          if (ink.ninth) dots |= (dots >> 1) & 1;
        }
        const DotMask& mask = kDotMasks[dots];
        const FourDots background = {ink.background, ink.background, ink.background,
                                     ink.background};
        const FourDots difference = {ink.difference, ink.difference, ink.difference,
                                     ink.difference};
        const FourDots left = background ^ (difference & mask.left);
        const FourDots middle = background ^ (difference & mask.middle);
        // Cells start nine dots apart, so `dot` is often not on a 16-byte boundary; memcpy has no
        // such alignment need.
        std::memcpy(dot, &left, sizeof left);
        std::memcpy(dot + 4, &middle, sizeof middle);
        dot[8] = ink.background ^ (ink.difference & mask.ninth);
      }
    }
  }
}

void RenderGraphics(const FrameBuffer& frameBuffer, const Palette& dac, Picture& out, int firstLine,
                    int lastLine) {
  out.Resize(kScreenWidth, kScreenHeight);
  std::array<PackedRgb, 256> colours{};
  for (int c = 0; c < 256; ++c) colours[static_cast<std::size_t>(c)] = Pack(DacColour(dac, c));
  const auto first = static_cast<std::size_t>(std::max(firstLine, 0)) * kScreenWidth;
  const auto last = static_cast<std::size_t>(std::min(lastLine, kScreenHeight)) * kScreenWidth;
  for (std::size_t i = first; i < last; ++i) out.pixels[i] = colours[frameBuffer[i]];
}

void RenderMachine(const Machine& machine, Picture& out) {
  // The text picture's box holds every row of either mode's.
  RenderMachine(machine, out, Box{0, 0, kTextPictureWidth, kTextPictureHeight});
}

void RenderMachine(const Machine& machine, Picture& out, Box area) {
  RenderMachine(machine, out, area, machine.clock.Now());
}

void RenderMachine(const Machine& machine, Picture& out, Box area, MachineTime moment) {
  // Only the vertical extent of the area counts; rows are redrawn at full width.
  const int top = area.y, bottom = area.y + area.height;
  if (machine.mode == VideoMode::Graphics) {
    RenderGraphics(machine.frameBuffer, machine.dac, out, top, bottom);
    return;
  }
  const std::optional<CursorPosition> cursor =
      machine.CursorVisible() ? std::optional(machine.cursor) : std::nullopt;
  // The top rounds down and the bottom up, so text rows partly inside the area are drawn whole: y
  // 20 with height 20 gives rows 1 and 2.
  RenderText(machine.textPage, machine.dac, cursor, FrameAt(moment), out, top / kGlyphHeight,
             (bottom + kGlyphHeight - 1) / kGlyphHeight);
}

Picture RenderMachine(const Machine& machine) {
  Picture picture;
  RenderMachine(machine, picture);
  return picture;
}

bool PageHasBlink(const TextPage& page) {
  for (std::size_t cell = 1; cell < kTextPageBytes; cell += 2)
    if (page[cell] & kBlinkBit) return true;
  return false;
}

bool PictureBlinks(const Machine& machine) {
  if (machine.mode != VideoMode::Text) return false;
  return machine.CursorVisible() || PageHasBlink(machine.textPage);
}

MachineTime NextBlinkChange(MachineTime t) {
  const std::int64_t frame = FrameAt(t);
  // Always later than the frame of `t`: frames 16 to 31 all give the start of frame 32.
  return FrameStart((frame / kBlinkHalfFrames + 1) * kBlinkHalfFrames);
}

}  // namespace zdn
