// SPDX-License-Identifier: MIT
#include "program/effects/grayscale.h"

#include "machine/hardware/vga_kit.h"

namespace zdn {

void GrayscaleRange(Palette& palette, std::uint8_t first, std::uint8_t last) {
  for (int reg = first; reg <= last; ++reg) {
    std::uint8_t* rgb = palette.data() + 3 * reg;
    // The weights of the eye's sensitivity to red, green and blue, in whole percent; the sum
    // stays below 6301, well inside 16 bits.
    const auto luminance = static_cast<std::uint16_t>(30 * rgb[0] + 59 * rgb[1] + 11 * rgb[2]);
    rgb[0] = rgb[1] = rgb[2] = static_cast<std::uint8_t>(luminance / 100);
  }
}

void GrayscalePalette() {
  Palette palette{};
  GetPaletteBlock(palette, 0, 255);
  GrayscaleRange(palette, 0, 255);
  SetPaletteBlock(palette, 0, 255);
}

}  // namespace zdn
