// Turns the 320 x 200 picture into terminal cells of a given area.
#pragma once

#include <memory>

#include "platform/display/terminal_layout.h"

namespace zdn {

class PictureRenderer {
 public:
  virtual ~PictureRenderer() = default;
  virtual void Draw(const PictureRgb& picture, CellArea area, ColourDepth depth,
                    CellGrid& grid) = 0;
};

// Each cell an upper half block: the foreground its upper pixel, the background its lower,
// each the average of the picture's pixels it covers.
std::unique_ptr<PictureRenderer> MakeHalfBlockRenderer();

// libchafa's choice among the block symbols (halves, quarters, eighths) for each cell.
std::unique_ptr<PictureRenderer> MakeChafaSymbolRenderer();

}  // namespace zdn
