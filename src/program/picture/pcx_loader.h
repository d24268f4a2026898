// SPDX-License-Identifier: MIT
// The PCX loader: decodes a 256-colour PCX picture held in memory into a 320-pixel-wide
// buffer and delivers its colours as a Palette.
#pragma once

#include <cstdint>

#include "machine/hardware/machine.h"

namespace zdn {

// What a load came to. The loader writes it through the caller's address and never reads it.
enum class PcxResult : std::uint8_t {
  Loaded = 0,
  NotUsable = 4,              // not a PCX file the loader knows, or an unknown kind of picture
  NotTwoFiftySixColours = 5,  // a kind the loader knows but does not decode
};

// Decodes the PCX file of `size` bytes at `data` into the VirtualScreen. The palette goes to
// `paletteOut`, or straight into the colour registers when `paletteOut` is null.
void LoadPcxFromMemory(const std::uint8_t* data, std::uint16_t size, Palette* paletteOut,
                       PcxResult* result);

// Decodes the file that LoadPcxFromMemory last named into `target` (320 bytes a row, row 0
// first; null when no rows are wanted). The palette goes to `paletteOut`, or into the colour
// registers when `paletteOut` is null or the target is the VisibleScreen.
void LoadPcx(std::uint8_t* target, Palette* paletteOut, PcxResult* result);

}  // namespace zdn
