// SPDX-License-Identifier: MIT
// Showing a picture at the VGA's 4:3 shape on an output of any size: the largest 4:3 area that
// fits, centred (picture_scaler.h fills it).
#pragma once

namespace zdn {

struct Viewport {
  int x = 0, y = 0, width = 0, height = 0;
  bool operator==(const Viewport&) const = default;
};

// The largest 4:3 area inside an output of this size, centred (at least 1 x 1).
Viewport FitFourByThree(int outputWidth, int outputHeight);

}  // namespace zdn
