// SPDX-License-Identifier: MIT
#include "displays/render/scale.h"

#include <algorithm>

namespace zdn {
// Compares width * 3 with height * 4 to find the limiting side, then derives the other and centres
// the result: 1920 x 1080 gives 1440 x 1080 at x = 240. Sizes below 1 count as 1.
Viewport FitFourByThree(int outputWidth, int outputHeight) {
  outputWidth = std::max(outputWidth, 1);
  outputHeight = std::max(outputHeight, 1);
  Viewport view;
  if (static_cast<long long>(outputWidth) * 3 <= static_cast<long long>(outputHeight) * 4) {
    view.width = outputWidth;
    view.height = std::max(1, static_cast<int>(static_cast<long long>(outputWidth) * 3 / 4));
  } else {
    view.height = outputHeight;
    view.width = std::max(1, static_cast<int>(static_cast<long long>(outputHeight) * 4 / 3));
  }
  view.x = (outputWidth - view.width) / 2;
  view.y = (outputHeight - view.height) / 2;
  return view;
}

}  // namespace zdn
