/*
 * Keeps a copy of the machine state that decides the picture, so that a later state is compared
 * without rendering; until the first Remember nothing matches.
 */
#include "displays/web/shown_picture.h"

#include "displays/render/renderer.h"

namespace zdn {

bool ShownPicture::Matches(const Machine& machine) const {
  if (!anything_ || machine.mode != mode_ || machine.dac != dac_) return false;
  if (machine.mode == VideoMode::Graphics) return machine.frameBuffer == frameBuffer_;
  if (machine.textPage != textPage_ || machine.CursorVisible() != cursorVisible_) return false;
  // A hidden cursor may move without changing the picture.
  if (cursorVisible_ &&
      (machine.cursor.column != cursor_.column || machine.cursor.row != cursor_.row))
    return false;
  // The blink half counts only when something blinks.
  return !blinking_ || BlinkShown(FrameAt(machine.clock.Now())) == blinkShown_;
}

void ShownPicture::Remember(const Machine& machine) {
  anything_ = true;
  mode_ = machine.mode;
  dac_ = machine.dac;
  if (machine.mode == VideoMode::Graphics) {
    frameBuffer_ = machine.frameBuffer;
    // Otherwise Blinking() would keep the answer from an earlier text screen.
    blinking_ = false;
    return;
  }
  textPage_ = machine.textPage;
  cursorVisible_ = machine.CursorVisible();
  cursor_ = machine.cursor;
  blinking_ = PictureBlinks(machine);
  blinkShown_ = BlinkShown(FrameAt(machine.clock.Now()));
}

}  // namespace zdn
