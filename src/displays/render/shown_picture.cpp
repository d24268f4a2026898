// SPDX-License-Identifier: MIT
#include "displays/render/shown_picture.h"

#include <algorithm>
#include <cstring>

#include "displays/render/font.h"
#include "displays/render/renderer.h"

namespace zdn {
namespace {

// Finds which part of the rendered picture must be redrawn by comparing the machine with a copy of
// what was last shown. Changes only reports a box; Remember replaces the copy, and needs the
// moment that was drawn because it stores the blink half too. FrameLooks::Next uses the remembered
// blinking to time the next look.
constexpr std::uint8_t kBlinkBit = 0x80;

// The smallest box holding every box added to it.
class BoxCover {
 public:
  void Add(int x, int y, int width, int height) {
    left_ = std::min(left_, x);
    top_ = std::min(top_, y);
    right_ = std::max(right_, x + width);
    bottom_ = std::max(bottom_, y + height);
  }
  void AddCell(int column, int row) {
    Add(column * kCellWidth, row * kGlyphHeight, kCellWidth, kGlyphHeight);
  }
  std::optional<Box> Covered() const {
    if (right_ <= left_) return std::nullopt;
    return Box{left_, top_, right_ - left_, bottom_ - top_};
  }

 private:
  // Inverted on purpose: the first box added replaces all four edges, and right_ <= left_ marks a
  // cover with nothing in it.
  int left_ = 1 << 30, top_ = 1 << 30, right_ = -1, bottom_ = -1;
};

// The lines of the frame buffer that differ, with the columns in them that do.
void AddChangedLines(const FrameBuffer& was, const FrameBuffer& is, BoxCover& cover) {
  for (int y = 0; y < kScreenHeight; ++y) {
    const std::uint8_t* before = was.data() + static_cast<std::size_t>(y) * kScreenWidth;
    const std::uint8_t* now = is.data() + static_cast<std::size_t>(y) * kScreenWidth;
    // Besides saving time, this guarantees a differing byte in the line, which is what stops the
    // two scans below.
    if (std::memcmp(before, now, kScreenWidth) == 0) continue;
    int first = 0, last = kScreenWidth - 1;
    while (before[first] == now[first]) ++first;
    while (before[last] == now[last]) --last;
    cover.Add(first, y, last - first + 1, 1);
  }
}

}  // namespace

std::optional<Box> ShownPicture::Changes(const Machine& machine, MachineTime moment) const {
  const bool graphics = machine.mode == VideoMode::Graphics;
  // The mode check must come before the comparisons below, since Remember stores only the page or
  // only the frame buffer, and the other copy may be stale.
  if (!anything_ || machine.mode != mode_ || machine.dac != dac_) {
    return graphics ? Box{0, 0, kScreenWidth, kScreenHeight}
                    : Box{0, 0, kTextPictureWidth, kTextPictureHeight};
  }
  BoxCover cover;
  if (graphics) {
    AddChangedLines(frameBuffer_, machine.frameBuffer, cover);
    return cover.Covered();
  }
  const bool blinkShown = BlinkShown(FrameAt(moment));
  // `blinking_` describes the remembered page; a character that began to blink since then is found
  // by its changed attribute byte.
  const bool halfChanged = blinking_ && blinkShown != blinkShown_;
  // Cell by cell only when something changed: most looks find the same page in the same half.
  if (halfChanged || std::memcmp(machine.textPage.data(), textPage_.data(), textPage_.size()) != 0)
    for (int row = 0; row < kTextRows; ++row)
      for (int column = 0; column < kTextColumns; ++column) {
        const std::size_t cell = CellOffset(column, row);
        const bool blinks = (machine.textPage[cell + 1] & kBlinkBit) != 0;
        if (machine.textPage[cell] != textPage_[cell] ||
            machine.textPage[cell + 1] != textPage_[cell + 1] || (blinks && halfChanged))
          cover.AddCell(column, row);
      }
  // Where the cursor stood and stands, when it was or is on show there; a display's own cursor
  // counts by its place alone.
  const bool drawn = cursor_ == Cursor::Drawn;
  // A drawn cursor is on show only in the visible half of blinking, a display's own cursor
  // whenever it is visible.
  const bool wasOnShow = cursorVisible_ && (!drawn || blinkShown_);
  const bool isOnShow = machine.CursorVisible() && (!drawn || blinkShown);
  const bool moved =
      machine.cursor.column != cursorPlace_.column || machine.cursor.row != cursorPlace_.row;
  // The old cell is added to erase the cursor and the new one to draw it. Moving from column 2 to
  // 5 in one row covers columns 2 to 5, 36 dots wide. A move while hidden changes nothing.
  if (wasOnShow != isOnShow || (isOnShow && moved)) {
    if (wasOnShow) cover.AddCell(cursorPlace_.column, cursorPlace_.row);
    if (isOnShow) cover.AddCell(machine.cursor.column, machine.cursor.row);
  }
  return cover.Covered();
}

void ShownPicture::Remember(const Machine& machine, MachineTime moment) {
  anything_ = true;
  mode_ = machine.mode;
  dac_ = machine.dac;
  if (machine.mode == VideoMode::Graphics) {
    frameBuffer_ = machine.frameBuffer;
    blinking_ = false;
    return;
  }
  textPage_ = machine.textPage;
  cursorVisible_ = machine.CursorVisible();
  cursorPlace_ = machine.cursor;
  blinking_ = Blinks(machine);
  blinkShown_ = BlinkShown(FrameAt(moment));
}

MachineTime FrameLooks::Next(MachineTime now, const ShownPicture& shown) const {
  // Holds until Looked clears the flag, so a display has to call that after each look to stop
  // being woken every frame.
  if (changedSinceLook_) return NextFrameStart(now);
  return shown.Blinking() ? NextBlinkChange(now) : kNever;
}

// A display's own cursor needs no redraw to blink, so only blinking characters count there.
bool ShownPicture::Blinks(const Machine& machine) const {
  return cursor_ == Cursor::Drawn
             ? PictureBlinks(machine)
             : machine.mode == VideoMode::Text && PageHasBlink(machine.textPage);
}

}  // namespace zdn
