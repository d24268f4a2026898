// SPDX-License-Identifier: MIT
#include "displays/render/picture_scaler.h"

#include <algorithm>
#include <cstring>

namespace zdn {
namespace {

// Scales a picture by working out once, for each destination column and row, which two source dots
// it blends and in what share. The constructor builds both tables of taps; the Showing functions
// search them to turn source spans into destination spans, and ScaleSpans draws, first across a
// source row and then between two such rows. The row buffers are mutable members that const calls
// share, so one scaler must not draw on two threads at once.
constexpr unsigned kWhole = 256;

// The two dots' colours mixed, `share` parts of 256 of the second; red and blue go together.
PackedRgb Blend(PackedRgb a, PackedRgb b, unsigned share) {
  if (share == 0) return a;
  const unsigned keep = kWhole - share;
  // Red and blue lie 16 bits apart and a product plus its rounding half is at most 255 * 256 +
  // 128, so blue cannot carry into red. Mixing 0 and 255 at share 128 gives (32640 + 128) >> 8 =
  // 128.
  const PackedRgb redBlue =
      (((a & 0xFF00FFu) * keep + (b & 0xFF00FFu) * share + 0x800080u) >> 8) & 0xFF00FFu;
  const PackedRgb green =
      (((a & 0x00FF00u) * keep + (b & 0x00FF00u) * share + 0x008000u) >> 8) & 0x00FF00u;
  return redBlue | green;
}

}  // namespace

std::vector<PictureScaler::Tap> PictureScaler::Taps(int source, int destination, Scaling scaling) {
  std::vector<Tap> taps(static_cast<std::size_t>(std::max(destination, 0)));
  const long long s = source, d = destination;
  if (scaling == Scaling::Nearest) {
    // The source dot under the destination dot's centre.
    for (long long x = 0; x < d; ++x) {
      // From 4 dots to 2, the destination dots take source dots 1 and 3.
      const int dot = static_cast<int>((2 * x + 1) * s / (2 * d));
      taps[static_cast<std::size_t>(x)] = {dot, dot, 0};
    }
    return taps;
  }
  // The source enlarged `whole` times dot for dot, then scaled to the destination linearly:
  // destination dot x has its centre at (2x + 1) * enlarged / (2d) - 1/2 in enlarged dots.
  const long long whole = std::max(1LL, d / std::max(1LL, s));
  const long long enlarged = s * whole;
  for (long long x = 0; x < d; ++x) {
    // Positions are kept as whole numbers over 2d, which avoids floating point. From 2 dots to 3
    // the numerators are -1, 3 and 7 over 6: the first dot alone, an even blend, the second dot
    // alone.
    const long long numerator = (2 * x + 1) * enlarged - d;  // over 2d
    long long dot = numerator >= 0 ? numerator / (2 * d) : -1;
    long long rest = numerator - dot * 2 * d;
    // A centre before that of the first enlarged dot has nothing on its left to blend with, so it
    // shows the first dot alone.
    if (dot < 0) dot = 0, rest = 0;
    const long long next = std::min(dot + 1, enlarged - 1);
    // Back from enlarged to source dots. Where both neighbours come from the same source dot there
    // is no blend, which keeps the inside of a stroke sharp.
    Tap tap{static_cast<int>(dot / whole), static_cast<int>(next / whole), 0};
    if (tap.first != tap.second) tap.share = static_cast<unsigned>((rest * kWhole + d) / (2 * d));
    // A dot with no share is dropped from the tap, so Showing does not report this destination dot
    // when only that source dot changes.
    if (tap.share == 0) tap.second = tap.first;
    // Rounding can bring the share up to the full 256; the second dot then stands alone.
    if (tap.share >= kWhole) tap = {tap.second, tap.second, 0};
    taps[static_cast<std::size_t>(x)] = tap;
  }
  return taps;
}

PictureScaler::PictureScaler(int sourceWidth, int sourceHeight, int width, int height,
                             Scaling scaling)
    : sourceWidth_(sourceWidth),
      sourceHeight_(sourceHeight),
      columns_(Taps(sourceWidth, width, scaling)),
      rows_(Taps(sourceHeight, height, scaling)) {}

// The binary searches rely on that order. With taps (0,0), (0,1) and (1,1), source dots [1, 2)
// give destination dots [1, 3).
PictureScaler::Span PictureScaler::Showing(const std::vector<Tap>& taps, int first, int last) {
  // Both taps of a destination dot grow with the dot.
  const auto begin = std::partition_point(taps.begin(), taps.end(),
                                          [&](const Tap& tap) { return tap.second < first; });
  const auto end =
      std::partition_point(begin, taps.end(), [&](const Tap& tap) { return tap.first < last; });
  return {static_cast<int>(begin - taps.begin()), static_cast<int>(end - taps.begin())};
}

PictureScaler::Span PictureScaler::RowsShowing(int firstSourceRow, int lastSourceRow) const {
  return Showing(rows_, firstSourceRow, lastSourceRow);
}

PictureScaler::Span PictureScaler::ColumnsShowing(int firstSourceColumn,
                                                  int lastSourceColumn) const {
  return Showing(columns_, firstSourceColumn, lastSourceColumn);
}

void PictureScaler::ScaleRow(const Picture& source, int sourceRow, Span columns,
                             PackedRgb* out) const {
  const PackedRgb* in = source.Row(sourceRow);
  for (int x = columns.begin; x < columns.end; ++x) {
    const Tap& tap = columns_[static_cast<std::size_t>(x)];
    *out++ = Blend(in[tap.first], in[tap.second], tap.share);
  }
}

void PictureScaler::ScaleSpans(const Picture& source, Span rows, Span columns,
                               PackedRgb* destination, int pitch) const {
  const std::size_t width = static_cast<std::size_t>(std::max(columns.end - columns.begin, 0));
  first_.resize(width);
  second_.resize(width);
  // The buffers may hold rows of another picture or another column span from the call before, so
  // nothing in them is reused.
  firstRow_ = secondRow_ = -1;
  // The source rows scaled across; the two in use by the destination row under way are kept.
  auto across = [&](int sourceRow, int keep) -> const PackedRgb* {
    if (sourceRow == firstRow_) return first_.data();
    if (sourceRow == secondRow_) return second_.data();
    // Overwrites the buffer that does not hold `keep`, so the other row of the pair stays valid.
    // Going from source rows 3 and 4 to 4 and 5, row 4 is reused and 5 replaces 3.
    const bool intoFirst = firstRow_ != keep;
    std::vector<PackedRgb>& slot = intoFirst ? first_ : second_;
    (intoFirst ? firstRow_ : secondRow_) = sourceRow;
    ScaleRow(source, sourceRow, columns, slot.data());
    return slot.data();
  };
  for (int y = rows.begin; y < rows.end; ++y) {
    PackedRgb* out = destination + static_cast<std::ptrdiff_t>(y - rows.begin) * pitch;
    const Tap& tap = rows_[static_cast<std::size_t>(y)];
    const PackedRgb* upper = across(tap.first, tap.second);
    if (tap.share == 0) {
      std::memcpy(out, upper, width * sizeof(PackedRgb));
      continue;
    }
    const PackedRgb* lower = across(tap.second, tap.first);
    for (std::size_t x = 0; x < width; ++x) out[x] = Blend(upper[x], lower[x], tap.share);
  }
}

PictureScaler::Span PictureScaler::Scale(const Picture& source, int firstSourceRow,
                                         int lastSourceRow, PackedRgb* destination,
                                         int pitch) const {
  const Span rows = RowsShowing(firstSourceRow, lastSourceRow);
  ScaleSpans(source, rows, {0, static_cast<int>(columns_.size())}, destination, pitch);
  return rows;
}

Box PictureScaler::Showing(Box area) const {
  const Span rows = RowsShowing(area.y, area.y + area.height);
  const Span columns = ColumnsShowing(area.x, area.x + area.width);
  // An empty box makes ScaleBox draw nothing.
  if (rows.begin >= rows.end || columns.begin >= columns.end) return {};
  return {columns.begin, rows.begin, columns.end - columns.begin, rows.end - rows.begin};
}

void PictureScaler::ScaleBox(const Picture& source, Box area, PackedRgb* destination,
                             int pitch) const {
  // The same box that Showing gives the caller, who needs it to place `destination` and to have
  // room for it.
  const Box box = Showing(area);
  ScaleSpans(source, {box.y, box.y + box.height}, {box.x, box.x + box.width}, destination, pitch);
}

Picture ScalePicture(const Picture& source, int width, int height, Scaling scaling) {
  Picture scaled;
  scaled.Resize(width, height);
  PictureScaler(source.width, source.height, width, height, scaling)
      .Scale(source, 0, source.height, scaled.pixels.data(), width);
  return scaled;
}

}  // namespace zdn
