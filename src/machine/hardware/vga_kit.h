// SPDX-License-Identifier: MIT
// The VGA graphics kit: mode 13h, the off-screen VirtualScreen, palette block transfer and
// straight lines.
#pragma once

#include <cstdint>

#include "machine/hardware/machine.h"

namespace zdn {

// The off-screen buffer of 320 x 200 pixels (allocated by InitGraphics) and the mode 13h frame
// buffer.
extern std::uint8_t* VirtualScreen;
extern std::uint8_t* const VisibleScreen;
// The colour index the line operations draw with; 15 at start.
extern std::uint8_t DrawColour;

// Once, at start-up: allocates the VirtualScreen and clears it.
void InitGraphics();
// 320 x 200 in 256 colours, display memory cleared.
void SetMode13h();
// Writes registers first..last from `palette`, waiting for the start of a blanking interval
// before each byte, as the DAC wants: 768 scan lines for all 256 registers.
void SetPaletteBlock(const Palette& palette, int first, int last);
// Reads registers first..last into `palette`; its other bytes stay as they were.
void GetPaletteBlock(Palette& palette, int first, int last);
// The BIOS's own set-block service (INT 10h AX=1012h): registers first..first+count-1 from the
// `count` (red, green, blue) triplets at `triplets`, all at once with no blanking wait.
void BiosSetPaletteBlock(const std::uint8_t* triplets, int first, int count);
// Pixels x1..x2 (either order) of row y, and y1..y2 of column x, in DrawColour. Not clipped.
void HorizontalLine(std::int16_t x1, std::int16_t y, std::int16_t x2);
void VerticalLine(std::int16_t x, std::int16_t y1, std::int16_t y2);

// Back to the state of a freshly started program (tests).
void ResetVgaKit();

}  // namespace zdn
