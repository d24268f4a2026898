// SPDX-License-Identifier: MIT
// Turns the colour registers gray: each register becomes its own luminance.
#pragma once

#include <cstdint>

#include "machine/hardware/machine.h"

namespace zdn {

// Reads all 256 registers, turns them gray and writes them back.
void GrayscalePalette();
// Turns registers first..last of `palette` gray, in increasing order; nothing if first > last.
void GrayscaleRange(Palette& palette, std::uint8_t first, std::uint8_t last);

}  // namespace zdn
