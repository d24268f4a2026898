// SPDX-License-Identifier: MIT
// The plain renderer that libchafa is measured against: each cell an upper half block, the
// foreground its upper pixel and the background its lower, each the average of the picture's
// pixels it covers.
#include <vector>

#include "displays/terminal/terminal_picture.h"

namespace zdn {

std::unique_ptr<PictureRenderer> MakeHalfBlockRenderer();

namespace {

// For each output pixel along one axis, the span of picture pixels it averages.
struct Span {
  int first, last;  // last is one past
};

std::vector<Span> Spans(int pictureSize, int outputSize) {
  std::vector<Span> spans(static_cast<std::size_t>(outputSize));
  for (int i = 0; i < outputSize; ++i) {
    int first = i * pictureSize / outputSize;
    int last = (i + 1) * pictureSize / outputSize;
    if (last <= first) last = first + 1;
    spans[static_cast<std::size_t>(i)] = {first, last};
  }
  return spans;
}

class HalfBlockRenderer final : public PictureRenderer {
 public:
  void Draw(const PictureRgb& picture, CellArea area, ColourDepth depth, CellGrid& grid) override {
    if (area.columns != columns_ || area.rows != rows_) {
      columns_ = area.columns;
      rows_ = area.rows;
      across_ = Spans(kScreenWidth, columns_);
      down_ = Spans(kScreenHeight, 2 * rows_);
    }
    for (int row = 0; row < rows_; ++row) {
      for (int column = 0; column < columns_; ++column) {
        const TerminalColour upper =
            Average(picture, across_[Index(column)], down_[Index(2 * row)], depth);
        const TerminalColour lower =
            Average(picture, across_[Index(column)], down_[Index(2 * row + 1)], depth);
        Cell& cell = grid.At(area.left + column, area.top + row);
        // One colour: a blank is shorter to send than a half block.
        cell = upper == lower ? Cell{U' ', upper, lower} : Cell{U'\u2580', upper, lower};
      }
    }
  }

 private:
  static std::size_t Index(int i) { return static_cast<std::size_t>(i); }

  static TerminalColour Average(const PictureRgb& picture, Span across, Span down,
                                ColourDepth depth) {
    unsigned red = 0, green = 0, blue = 0;
    for (int y = down.first; y < down.last; ++y) {
      const std::uint8_t* pixel =
          &picture[static_cast<std::size_t>((y * kScreenWidth + across.first) * 3)];
      for (int x = across.first; x < across.last; ++x, pixel += 3) {
        red += pixel[0];
        green += pixel[1];
        blue += pixel[2];
      }
    }
    const unsigned count =
        static_cast<unsigned>((across.last - across.first) * (down.last - down.first));
    const Rgb average{static_cast<std::uint8_t>((red + count / 2) / count),
                      static_cast<std::uint8_t>((green + count / 2) / count),
                      static_cast<std::uint8_t>((blue + count / 2) / count)};
    return ToTerminalColour(average, depth);
  }

  int columns_ = 0, rows_ = 0;
  std::vector<Span> across_, down_;
};

}  // namespace

std::unique_ptr<PictureRenderer> MakeHalfBlockRenderer() {
  return std::make_unique<HalfBlockRenderer>();
}

}  // namespace zdn
