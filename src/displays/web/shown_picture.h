// What a display has on show, to tell cheaply whether the machine still looks the same.
#pragma once

#include "machine/machine.h"

namespace zdn {

class ShownPicture {
 public:
  // Whether the machine, at its clock's frame, shows what was remembered.
  bool Matches(const Machine& machine) const;
  void Remember(const Machine& machine);
  // Whether the picture on show changes by itself with the blink halves.
  bool Blinking() const { return anything_ && blinking_; }

 private:
  bool anything_ = false;
  VideoMode mode_ = VideoMode::Text;
  TextPage textPage_{};
  FrameBuffer frameBuffer_{};
  Palette dac_{};
  bool cursorVisible_ = false;
  CursorPosition cursor_{};
  bool blinking_ = false;
  bool blinkShown_ = false;
};

}  // namespace zdn
