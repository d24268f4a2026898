// SPDX-License-Identifier: MIT
// Only what changed goes onto the canvas: a box of dots instead of the whole picture, so that a
// turning spinner or a blinking cursor costs the page a few hundred dots, not the screen.
#pragma once

#include <optional>
#include <vector>

#include "displays/render/picture.h"

namespace zdn {

struct Box {
  int x = 0, y = 0, width = 0, height = 0;
  bool operator==(const Box&) const = default;
};

// The smallest box outside which `after` equals `before`: the whole of `after` when the sizes
// differ, nothing when the pictures are equal.
std::optional<Box> ChangedBox(const Picture& before, const Picture& after);

// The dots of `box`, row by row.
std::vector<PackedRgb> CutBox(const Picture& picture, Box box);

}  // namespace zdn
