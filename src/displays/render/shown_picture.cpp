// SPDX-License-Identifier: MIT
#include "displays/render/shown_picture.h"

#include "displays/render/renderer.h"

namespace zdn {

bool ShownPicture::Matches(const Machine& machine, MachineTime moment) const {
  if (!anything_ || machine.mode != mode_ || machine.dac != dac_) return false;
  if (machine.mode == VideoMode::Graphics) return machine.frameBuffer == frameBuffer_;
  if (machine.textPage != textPage_ || machine.CursorVisible() != cursorVisible_) return false;
  if (cursorVisible_ &&
      (machine.cursor.column != cursorPlace_.column || machine.cursor.row != cursorPlace_.row))
    return false;
  return !blinking_ || BlinkShown(FrameAt(moment)) == blinkShown_;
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

bool ShownPicture::Blinks(const Machine& machine) const {
  return cursor_ == Cursor::Drawn
             ? PictureBlinks(machine)
             : machine.mode == VideoMode::Text && PageHasBlink(machine.textPage);
}

}  // namespace zdn
