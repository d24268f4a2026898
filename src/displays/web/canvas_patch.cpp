// SPDX-License-Identifier: MIT
#include "displays/web/canvas_patch.h"

#include <algorithm>
#include <cstring>

namespace zdn {

std::optional<Box> ChangedBox(const Picture& before, const Picture& after) {
  if (before.width != after.width || before.height != after.height)
    return Box{0, 0, after.width, after.height};
  const auto rowBytes = static_cast<std::size_t>(after.width) * sizeof(PackedRgb);
  int top = -1, bottom = -1, left = after.width, right = -1;
  for (int y = 0; y < after.height; ++y) {
    const PackedRgb* was = before.Row(y);
    const PackedRgb* now = after.Row(y);
    if (std::memcmp(was, now, rowBytes) == 0) continue;
    if (top < 0) top = y;
    bottom = y;
    int first = 0, last = after.width - 1;
    while (was[first] == now[first]) ++first;
    while (was[last] == now[last]) --last;
    left = std::min(left, first);
    right = std::max(right, last);
  }
  if (top < 0) return std::nullopt;
  return Box{left, top, right - left + 1, bottom - top + 1};
}

std::vector<PackedRgb> CutBox(const Picture& picture, Box box) {
  std::vector<PackedRgb> dots(static_cast<std::size_t>(box.width) * box.height);
  for (int y = 0; y < box.height; ++y)
    std::copy_n(picture.Row(box.y + y) + box.x, box.width,
                dots.begin() + static_cast<std::ptrdiff_t>(y) * box.width);
  return dots;
}

}  // namespace zdn
