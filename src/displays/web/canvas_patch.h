// SPDX-License-Identifier: MIT
// Only what changed goes onto the canvas: a box of dots instead of the whole picture, so that a
// turning spinner or a blinking cursor costs the page a few hundred dots, not the screen.
#pragma once

#include <vector>

#include "displays/render/picture.h"

namespace zdn {

// The dots of `box`, row by row, in the byte order the canvas takes them (R, G, B, A in
// memory) rather than the renderer's 0x00RRGGBB.
std::vector<PackedRgb> CanvasDots(const Picture& picture, Box box);

}  // namespace zdn
