// SPDX-License-Identifier: MIT
// The one renderer of the emulated PC's picture. A window shows it and a snapshot's PNG holds
// it, so both always agree.
//
//   text mode:     text page + cursor + colour registers + frame -> 720 x 400 (9 x 16 cells)
//   graphics mode: frame buffer + colour registers               -> 320 x 200
#pragma once

#include <cstdint>
#include <optional>

#include "displays/render/picture.h"
#include "machine/hardware/machine.h"

namespace zdn {

inline constexpr int kTextPictureWidth = kTextColumns * 9;  // 720
inline constexpr int kTextPictureHeight = kTextRows * 16;   // 400

// The cursor and characters with the blink attribute are shown for 16 frames, then hidden for
// 16.
inline constexpr std::int64_t kBlinkHalfFrames = 16;
constexpr bool BlinkShown(std::int64_t frame) {
  return (frame / kBlinkHalfFrames) % 2 == 0;
}

// The cursor is an underline on these scan lines of its cell (0 to 15).
inline constexpr int kCursorFirstLine = 13;
inline constexpr int kCursorLastLine = 14;

// Text mode. Each cell shows its character in foreground colour (bits 0-3) on background
// colour (bits 4-6); bit 7 blinks the character, so only 8 backgrounds exist. Colours go
// through the attribute controller's palette and the live DAC. `cursor`, when given, is drawn
// as the VGA draws it at this frame.
// Only text rows [firstRow, lastRow) are drawn when given; the rest of `out` is left as it was.
void RenderText(const TextPage& page, const Palette& dac, std::optional<CursorPosition> cursor,
                std::int64_t frame, Picture& out, int firstRow = 0, int lastRow = kTextRows);

// Graphics mode: every pixel through the DAC; only lines [firstLine, lastLine) when given.
void RenderGraphics(const FrameBuffer& frameBuffer, const Palette& dac, Picture& out,
                    int firstLine = 0, int lastLine = kScreenHeight);

// The machine as its monitor shows it now: by its video mode, at the frame of its clock.
void RenderMachine(const Machine& machine, Picture& out);
Picture RenderMachine(const Machine& machine);
// The same, drawing only the rows of `out` that hold `area` anew: `out` holds the machine's
// picture of a moment before, in the same video mode, and differs from it only inside `area`.
void RenderMachine(const Machine& machine, Picture& out, Box area);
// The same at `moment` instead of its clock's now: the machine as it showed in that frame, while
// nothing was written to it since.
void RenderMachine(const Machine& machine, Picture& out, Box area, MachineTime moment);

// Whether a character with the blink attribute is on the page.
bool PageHasBlink(const TextPage& page);

// Whether the machine's picture changes by itself as frames go by: a visible cursor, or a
// character with the blink attribute, in text mode.
bool PictureBlinks(const Machine& machine);

// The moment after `t` when the next half of blinking begins.
MachineTime NextBlinkChange(MachineTime t);

}  // namespace zdn
