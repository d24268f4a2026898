// SPDX-License-Identifier: MIT
// Scaling the machine's picture to the size it is shown at (the window, the web page). Sharp
// scaling enlarges by the largest whole factor that fits, dot for dot, and covers only the
// remaining fraction by blending neighbouring dots, so that every stroke of a glyph keeps the same
// width at any window size (nearest-neighbour alone from 720 to 1280 dots makes some strokes one
// dot wide and others two, and below 720 drops whole columns). At a whole multiple it is exactly
// nearest-neighbour. Plain nearest-neighbour stays to be had for those who want hard edges.
#pragma once

#include <cstdint>
#include <vector>

#include "displays/render/picture.h"

namespace zdn {

enum class Scaling { Sharp, Nearest };

class PictureScaler {
 public:
  PictureScaler() = default;
  PictureScaler(int sourceWidth, int sourceHeight, int width, int height,
                Scaling scaling = Scaling::Sharp);

  int sourceWidth() const { return sourceWidth_; }
  int sourceHeight() const { return sourceHeight_; }

  // The destination rows (columns) that show anything of source rows (columns) [first, last):
  // [begin, end).
  struct Span {
    int begin = 0, end = 0;
    bool operator==(const Span&) const = default;
  };
  Span RowsShowing(int firstSourceRow, int lastSourceRow) const;
  Span ColumnsShowing(int firstSourceColumn, int lastSourceColumn) const;

  // Writes the destination rows that show source rows [first, last) into `destination`, whose
  // rows are `pitch` pixels apart and whose first row is destination row `rows.begin`; returns
  // those rows.
  Span Scale(const Picture& source, int firstSourceRow, int lastSourceRow, PackedRgb* destination,
             int pitch) const;

  // The destination box that shows anything of source box `area`.
  Box Showing(Box area) const;
  // Writes that box alone: `destination` is where its first dot goes, and its rows are `pitch`
  // pixels apart. A changed cell costs its own dots, not whole rows of the window.
  void ScaleBox(const Picture& source, Box area, PackedRgb* destination, int pitch) const;

  // One destination dot along an axis: the two source dots it blends and the second one's
  // share out of 256 (0: the first dot alone).
  struct Tap {
    int first = 0, second = 0;
    unsigned share = 0;
    bool operator==(const Tap&) const = default;
  };
  static std::vector<Tap> Taps(int source, int destination, Scaling scaling);

 private:
  static Span Showing(const std::vector<Tap>& taps, int first, int last);
  void ScaleRow(const Picture& source, int sourceRow, Span columns, PackedRgb* out) const;
  // Destination rows `rows` and columns `columns` into `destination`, their first dot.
  void ScaleSpans(const Picture& source, Span rows, Span columns, PackedRgb* destination,
                  int pitch) const;

  int sourceWidth_ = 0, sourceHeight_ = 0;
  std::vector<Tap> columns_, rows_;
  mutable std::vector<PackedRgb> first_, second_;  // source rows scaled across
  mutable int firstRow_ = -1, secondRow_ = -1;
};

// The whole picture scaled to width x height.
Picture ScalePicture(const Picture& source, int width, int height,
                     Scaling scaling = Scaling::Sharp);

}  // namespace zdn
