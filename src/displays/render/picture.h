// SPDX-License-Identifier: MIT
// A picture as the monitor shows it: rows of packed 8-bit colours.
#pragma once

#include <cstdint>
#include <vector>

#include "machine/hardware/colour.h"

namespace zdn {

// 0x00RRGGBB, the layout of a 32-bit XRGB pixel.
using PackedRgb = std::uint32_t;

constexpr PackedRgb Pack(Rgb colour) {
  return (PackedRgb{colour.red} << 16) | (PackedRgb{colour.green} << 8) | colour.blue;
}
constexpr Rgb Unpack(PackedRgb pixel) {
  return {static_cast<std::uint8_t>(pixel >> 16), static_cast<std::uint8_t>(pixel >> 8),
          static_cast<std::uint8_t>(pixel)};
}

// A rectangle of a picture's dots.
struct Box {
  int x = 0, y = 0, width = 0, height = 0;
  bool operator==(const Box&) const = default;
};

struct Picture {
  int width = 0;
  int height = 0;
  std::vector<PackedRgb> pixels;  // row-major, `width` a row

  void Resize(int newWidth, int newHeight) {
    width = newWidth;
    height = newHeight;
    pixels.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
  }
  PackedRgb* Row(int y) { return pixels.data() + static_cast<std::size_t>(y) * width; }
  const PackedRgb* Row(int y) const { return pixels.data() + static_cast<std::size_t>(y) * width; }
  Rgb At(int x, int y) const { return Unpack(Row(y)[x]); }
  bool operator==(const Picture&) const = default;
};

}  // namespace zdn
