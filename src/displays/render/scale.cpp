// SPDX-License-Identifier: MIT
#include "displays/render/scale.h"

#include <algorithm>
#include <cstring>

namespace zdn {
namespace {

std::vector<int> SourceIndexes(int source, int destination) {
  std::vector<int> indexes(static_cast<std::size_t>(destination));
  for (int d = 0; d < destination; ++d)
    indexes[static_cast<std::size_t>(d)] = static_cast<int>(
        (2 * static_cast<long long>(d) + 1) * source / (2 * static_cast<long long>(destination)));
  return indexes;
}

}  // namespace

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

NearestScaler::NearestScaler(int sourceWidth, int sourceHeight, int width, int height)
    : sourceWidth_(sourceWidth),
      sourceHeight_(sourceHeight),
      sourceColumn_(SourceIndexes(sourceWidth, width)),
      sourceRow_(SourceIndexes(sourceHeight, height)) {}

NearestScaler::Rows NearestScaler::RowsShowing(int firstSourceRow, int lastSourceRow) const {
  const auto begin = std::lower_bound(sourceRow_.begin(), sourceRow_.end(), firstSourceRow);
  const auto end = std::lower_bound(begin, sourceRow_.end(), lastSourceRow);
  return {static_cast<int>(begin - sourceRow_.begin()), static_cast<int>(end - sourceRow_.begin())};
}

NearestScaler::Rows NearestScaler::Scale(const Picture& source, int firstSourceRow,
                                         int lastSourceRow, PackedRgb* destination,
                                         int pitch) const {
  const Rows rows = RowsShowing(firstSourceRow, lastSourceRow);
  const std::size_t rowBytes = sourceColumn_.size() * sizeof(PackedRgb);
  const PackedRgb* previous = nullptr;
  int previousSourceRow = -1;
  for (int y = rows.begin; y < rows.end; ++y) {
    PackedRgb* out = destination + static_cast<std::ptrdiff_t>(y - rows.begin) * pitch;
    const int sourceRow = sourceRow_[static_cast<std::size_t>(y)];
    if (sourceRow == previousSourceRow) {
      std::memcpy(out, previous, rowBytes);  // a source row shown again
    } else {
      const PackedRgb* in = source.Row(sourceRow);
      for (std::size_t x = 0; x < sourceColumn_.size(); ++x) out[x] = in[sourceColumn_[x]];
    }
    previous = out;
    previousSourceRow = sourceRow;
  }
  return rows;
}

Picture ScaleNearest(const Picture& source, int width, int height) {
  Picture scaled;
  scaled.Resize(width, height);
  NearestScaler(source.width, source.height, width, height)
      .Scale(source, 0, source.height, scaled.pixels.data(), width);
  return scaled;
}

}  // namespace zdn
