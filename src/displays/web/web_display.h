// SPDX-License-Identifier: MIT
// The web display: the machine on a web page's canvas, on the page's clock. The program's waits
// sleep with the page going on around them; the picture is drawn at the page's next animation
// frame whenever machine time crosses a frame boundary and the picture changed; keydowns become
// the PC's key codes; files the program writes are offered as downloads.
#pragma once

#include <memory>

#include "machine/seam/display.h"

namespace zdn {

std::unique_ptr<Display> MakeWebDisplay();

}  // namespace zdn
