// SPDX-License-Identifier: MIT
// What a display has on show, to tell cheaply whether the machine still looks the same: the
// video mode, the colour registers, the page or the frame buffer, the cursor's place and the
// half of blinking.
#pragma once

#include <optional>

#include "displays/render/picture.h"
#include "machine/hardware/machine.h"

namespace zdn {

class ShownPicture {
 public:
  // Whether the cursor is drawn into the picture, blinking as the VGA blinks it, or shown by
  // the display's own cursor (a terminal's), which blinks by itself. Its place counts either
  // way.
  enum class Cursor { Drawn, DisplaysOwn };

  explicit ShownPicture(Cursor cursor = Cursor::Drawn) : cursor_(cursor) {}

  // Whether the machine shows at `moment` (by default its clock's now) what was remembered;
  // never before anything was.
  bool Matches(const Machine& machine, MachineTime moment) const {
    return !Changes(machine, moment).has_value();
  }
  bool Matches(const Machine& machine) const { return Matches(machine, machine.clock.Now()); }

  // The box of the renderer's picture that differs from the one remembered, in its dots: the
  // whole picture when nothing was remembered or the mode or the colours changed; whole cells
  // in text mode; nothing when the machine matches.
  std::optional<Box> Changes(const Machine& machine, MachineTime moment) const;

  void Remember(const Machine& machine, MachineTime moment);
  void Remember(const Machine& machine) { Remember(machine, machine.clock.Now()); }

  // Makes the next look find the machine changed, as when the screen was lost.
  void Forget() { anything_ = false; }

  // Whether the picture on show changes by itself with the halves of blinking.
  bool Blinking() const { return anything_ && blinking_; }

 private:
  bool Blinks(const Machine& machine) const;

  Cursor cursor_;
  bool anything_ = false;
  VideoMode mode_ = VideoMode::Text;
  TextPage textPage_{};
  FrameBuffer frameBuffer_{};
  Palette dac_{};
  bool cursorVisible_ = false;
  CursorPosition cursorPlace_{};
  bool blinking_ = false;
  bool blinkShown_ = false;  // the half on show
};

// When a display looks at the machine to see whether its picture changed: once a frame while
// the program runs, at the next half of blinking while it rests on a picture that blinks, and
// never while it rests on a still one.
class FrameLooks {
 public:
  // The program ran since the last look: its picture may have changed.
  void ProgramRan() { changedSinceLook_ = true; }
  // Whether the machine was looked at already in the frame of `now`.
  bool LookedInFrameOf(MachineTime now) const { return FrameAt(now) == lookedFrame_; }
  void Looked(MachineTime now) {
    lookedFrame_ = FrameAt(now);
    changedSinceLook_ = false;
  }
  // When to look again after `now`, with `shown` on show.
  MachineTime Next(MachineTime now, const ShownPicture& shown) const;

 private:
  std::int64_t lookedFrame_ = -1;
  bool changedSinceLook_ = true;
};

}  // namespace zdn
