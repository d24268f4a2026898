// SPDX-License-Identifier: MIT
// The emulated PC under the program: its video memory, colour registers, cursor, keyboard,
// system timer and clock. The program reaches it as the DOS program reached the PC: mostly
// through the console services and the VGA kit, and straight at the hardware where the DOS
// program went there itself: the driver copies screens into the text page, the tick timer
// hooks the system timer, the curtain waits on the clock for the vertical retrace. Displays
// read it and feed its keyboard; the host writes snapshots of it.
#pragma once

#include <array>
#include <cstdint>

#include "machine/hardware/keyboard.h"
#include "machine/hardware/machine_clock.h"
#include "machine/seam/key_source.h"

namespace zdn {

class Display;

inline constexpr int kTextColumns = 80;
inline constexpr int kTextRows = 25;
inline constexpr std::size_t kTextPageBytes = 2 * kTextColumns * kTextRows;
inline constexpr int kScreenWidth = 320;
inline constexpr int kScreenHeight = 200;
inline constexpr std::size_t kFrameBufferBytes = kScreenWidth * kScreenHeight;
inline constexpr std::size_t kPaletteBytes = 768;

// 80 x 25 cells of (character, attribute), row-major, as colour text memory at B800h.
using TextPage = std::array<std::uint8_t, kTextPageBytes>;
// Light gray on black: the attribute of a text screen as DOS starts it.
inline constexpr std::uint8_t kStandardAttribute = 0x07;

// Where the cell of a column and row (both from 0) starts in the text page: its character, then
// its attribute.
constexpr std::size_t CellOffset(int column, int row) {
  return 2 * static_cast<std::size_t>(row * kTextColumns + column);
}

// Fills the page from row `firstRow` (from 0) to its end with blanks in `attribute`.
void BlankPage(TextPage& page, std::uint8_t attribute, int firstRow = 0);

// 320 x 200 colour indexes, row-major, as mode 13h memory at A000h.
using FrameBuffer = std::array<std::uint8_t, kFrameBufferBytes>;
// 256 colour registers of (red, green, blue), each 0..63.
using Palette = std::array<std::uint8_t, kPaletteBytes>;

enum class VideoMode {
  Text,      // mode 3, 80 x 25 colour text
  Graphics,  // mode 13h, 320 x 200 in 256 colours
};

// In text mode the attribute controller sends colour n to this colour register, so a text
// colour on screen is always dac[kTextColourRegister[n]].
inline constexpr std::array<std::uint8_t, 16> kTextColourRegister = {
    0, 1, 2, 3, 4, 5, 20, 7, 56, 57, 58, 59, 60, 61, 62, 63};

// The colour registers as setting text mode leaves them: the 64 colours of the EGA palette
// (bits 0-2 add 42 to blue, green, red; bits 3-5 add 21), the rest black.
Palette StandardTextPalette();
// As setting mode 13h leaves them: the 16 text colours, then a gray ramp, the rest black.
Palette StandardGraphicsPalette();

// The hardware cursor's position, 0-based as the BIOS keeps it. A position off the page
// (row 25 or below, column 80 or right of it) hides the cursor.
struct CursorPosition {
  int column = 0;
  int row = 0;
  bool OnPage() const {
    return column >= 0 && column < kTextColumns && row >= 0 && row < kTextRows;
  }
};

// The system timer's interrupt as far as the program sees it: once a handler of the program is
// hooked in, it counts the ticks since its last reset (the TickCounter).
struct SystemTimer {
  bool hooked = false;
  std::int64_t resetAtTick = 0;  // tick index of the last reset
  std::uint16_t heldCount = 0;   // the count when the handler was taken out

  std::uint16_t Count(MachineTime now) const {
    return hooked ? static_cast<std::uint16_t>(TickAt(now) - resetAtTick) : heldCount;
  }
};

struct Machine {
  TextPage textPage{};
  FrameBuffer frameBuffer{};
  Palette dac = StandardTextPalette();
  VideoMode mode = VideoMode::Text;
  CursorPosition cursor{};
  Keyboard keyboard;
  MachineClock clock{ClockKind::Virtual};
  SystemTimer timer;

  // What shows the machine and what types into it; null in unit tests, where keys are pushed
  // straight into the keyboard and machine time is virtual.
  Display* display = nullptr;
  KeySource* script = nullptr;

  bool CursorVisible() const { return mode == VideoMode::Text && cursor.OnPage(); }
};

// The one machine of the run.
extern Machine pc;

// Switches the machine on afresh: blank text page, standard colours, cursor home, empty
// keyboard, clock at 0. Tests call it before each case.
void ResetMachine(ClockKind clock = ClockKind::Virtual);

// Lets machine time run to `deadline`: at once on the virtual clock, asleep on the real one.
// Keys typed meanwhile are queued; they do not end the wait.
void WaitUntil(MachineTime deadline);

// A look at the keyboard without waiting: what the key script and the display have typed by
// now arrives in the queue.
void LookForKeys();

// Waits until a key code is queued or Ctrl+Break has been pressed.
void WaitForKeyOrBreak();

// Takes the next queued key code; the caller has made sure one is there.
std::uint8_t TakeKeyCode();

}  // namespace zdn
