// SPDX-License-Identifier: MIT
#include "displays/web/canvas_patch.h"

namespace zdn {

// `box` must lie within the picture, since nothing here clips it.
std::vector<PackedRgb> CanvasDots(const Picture& picture, Box box) {
  std::vector<PackedRgb> dots;
  dots.reserve(static_cast<std::size_t>(box.width) * static_cast<std::size_t>(box.height));
  for (int y = box.y; y < box.y + box.height; ++y) {
    const PackedRgb* row = picture.Row(y);
    for (int x = box.x; x < box.x + box.width; ++x) {
      // Red and blue change places and alpha is set opaque: 0x00112233 becomes 0xFF332211, in
      // memory 11 22 33 FF.
      const PackedRgb dot = row[x];
      // Little-endian memory: the lowest byte first.
      dots.push_back(0xFF000000u | ((dot & 0xFFu) << 16) | (dot & 0xFF00u) | ((dot >> 16) & 0xFFu));
    }
  }
  return dots;
}

}  // namespace zdn
