// SPDX-License-Identifier: MIT
// Turns the 320 x 200 picture into terminal cells of a given area.
#pragma once

#include <memory>

#include "displays/ansi/codeset.h"
#include "displays/terminal/terminal_layout.h"

namespace zdn {

class PictureRenderer {
 public:
  virtual ~PictureRenderer() = default;
  virtual void Draw(const PictureRgb& picture, CellArea area, ColourDepth depth,
                    CellGrid& grid) = 0;
};

// libchafa's choice among the block symbols (halves, quarters, eighths) for each cell: closer
// to the picture than half blocks alone (bench/terminal_picture_bench.cpp compares them). A
// terminal in code page 437 gets the blocks and shades it has; one in another codeset, ASCII.
std::unique_ptr<PictureRenderer> MakeChafaSymbolRenderer(Codeset codeset = Codeset::Utf8);

}  // namespace zdn
