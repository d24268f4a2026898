// SPDX-License-Identifier: MIT
// Showing a picture at the VGA's 4:3 shape on an output of any size: the largest 4:3 area that
// fits, centred, filled nearest-neighbour. The window scales with this code itself rather
// than leaving it to the graphics driver, so that what it shows is known to the dot.
#pragma once

#include <vector>

#include "displays/render/picture.h"

namespace zdn {

struct Viewport {
  int x = 0, y = 0, width = 0, height = 0;
  bool operator==(const Viewport&) const = default;
};

// The largest 4:3 area inside an output of this size, centred (at least 1 x 1).
Viewport FitFourByThree(int outputWidth, int outputHeight);

// Maps destination dots to source dots: destination dot d shows the source dot under its
// centre, floor((2d + 1) * source / (2 * destination)).
class NearestScaler {
 public:
  NearestScaler() = default;
  NearestScaler(int sourceWidth, int sourceHeight, int width, int height);

  int width() const { return static_cast<int>(sourceColumn_.size()); }
  int height() const { return static_cast<int>(sourceRow_.size()); }
  int sourceWidth() const { return sourceWidth_; }
  int sourceHeight() const { return sourceHeight_; }

  // The destination rows that show source rows [first, last): [begin, end).
  struct Rows {
    int begin = 0, end = 0;
  };
  Rows RowsShowing(int firstSourceRow, int lastSourceRow) const;

  // Writes the destination rows that show source rows [first, last) of `source` into
  // `destination`, whose rows are `pitch` pixels apart and whose first row is destination row
  // `rows.begin`; returns those rows.
  Rows Scale(const Picture& source, int firstSourceRow, int lastSourceRow, PackedRgb* destination,
             int pitch) const;

 private:
  int sourceWidth_ = 0, sourceHeight_ = 0;
  std::vector<int> sourceColumn_;  // for each destination column
  std::vector<int> sourceRow_;     // for each destination row
};

// The whole picture scaled to width x height.
Picture ScaleNearest(const Picture& source, int width, int height);

}  // namespace zdn
