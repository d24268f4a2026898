// SPDX-License-Identifier: MIT
#include "displays/terminal/terminal_layout.h"

#include <algorithm>
#include <cmath>

#include "machine/hardware/colour.h"

namespace zdn {
namespace {

// Terminal cells are about twice as tall as wide when the terminal does not say.
constexpr double kUsualCellAspect = 2.0;

}  // namespace

// Two sources can give the cell size: the window's pixels divided by its cells, and the answered
// cell size, which is used only when the first gives no usable cell. If neither does, the pixel
// sizes stay 0, which PictureArea and ImageFits read as unknown.
TerminalSize MeasuredSize(int columns, int rows, int pixelWidth, int pixelHeight,
                          int cellPixelWidth, int cellPixelHeight) {
  auto usableCell = [](int cell) { return cell >= 1 && cell <= kLargestCellPixels; };
  int cellWidth = 0, cellHeight = 0;
  if (columns > 0 && rows > 0 && pixelWidth > 0 && pixelHeight > 0) {
    cellWidth = pixelWidth / columns;
    cellHeight = pixelHeight / rows;
  }
  // One bad side replaces both, so width and height come from the same source and their ratio
  // holds.
  if (!usableCell(cellWidth) || !usableCell(cellHeight)) {
    cellWidth = cellPixelWidth;
    cellHeight = cellPixelHeight;
  }
  TerminalSize size;
  size.columns = std::clamp(columns, 0, kLargestTerminalCells);
  size.rows = std::clamp(rows, 0, kLargestTerminalCells);
  if (size.columns > 0 && size.rows > 0 && usableCell(cellWidth) && usableCell(cellHeight)) {
    // The report's own numbers where they fit the cells, so that no pixel is lost to rounding.
    const bool reported = size.columns == columns && size.rows == rows &&
                          pixelWidth / std::max(columns, 1) == cellWidth &&
                          pixelHeight / std::max(rows, 1) == cellHeight;
    // A width of 1000 over 80 columns gives cells of 12, and 1000 is kept rather than 12 * 80 =
    // 960. Where the columns were clamped, or the cell size came from the other source and
    // disagrees, the product is used, so that pixels and cells still match.
    size.pixelWidth = reported ? pixelWidth : cellWidth * size.columns;
    size.pixelHeight = reported ? pixelHeight : cellHeight * size.rows;
  }
  return size;
}

bool FitsTextPage(TerminalSize size) {
  return size.columns >= kTextColumns && size.rows >= kFewestRows;
}

// Starts from the full height and falls back to the full width when that is too wide. With no
// pixel sizes, 80 x 24 and the last row reserved, 23 rows ask for 61 columns, placed at column 9,
// row 0. At 40 x 24 the 64 columns wanted do not fit, so it becomes 40 x 15 at row 4.
CellArea PictureArea(TerminalSize size, bool reserveLastRow) {
  const int rowsFree = std::max(1, size.rows - (reserveLastRow ? 1 : 0));
  double cellAspect = kUsualCellAspect;  // cell height over cell width
  if (size.pixelWidth > 0 && size.pixelHeight > 0 && size.columns > 0 && size.rows > 0)
    cellAspect = (static_cast<double>(size.pixelHeight) / size.rows) /
                 (static_cast<double>(size.pixelWidth) / size.columns);
  // columns * cell width : rows * cell height = 4 : 3
  int rows = rowsFree;
  int columns = static_cast<int>(std::lround(rows * cellAspect * 4.0 / 3.0));
  if (columns > size.columns) {
    columns = size.columns;
    rows = std::min(rowsFree, static_cast<int>(std::lround(columns * 3.0 / (4.0 * cellAspect))));
  }
  columns = std::max(1, columns);
  rows = std::max(1, rows);
  return {(size.columns - columns) / 2, (rowsFree - rows) / 2, columns, rows};
}

bool ImageFits(TerminalSize size, bool reserveLastRow) {
  // Fewer pixels than cells would make the whole-pixel cell size below 0 wide or high.
  if (size.columns <= 0 || size.rows <= 0 || size.pixelWidth < size.columns ||
      size.pixelHeight < size.rows)
    return false;
  const CellArea area = PictureArea(size, reserveLastRow);
  return area.columns * (size.pixelWidth / size.columns) <= kLargestImagePixels &&
         area.rows * (size.pixelHeight / size.rows) <= kLargestImagePixels;
}

Cell BorderCell(const Machine& machine, ColourDepth depth) {
  const TerminalColour black = ToTerminalColour(DacColour(machine.dac, 0), depth);
  return {U' ', black, black};
}

PageColours TerminalPageColours(const Palette& dac, ColourDepth depth) {
  PageColours colours;
  for (int colour = 0; colour < 16; ++colour)
    colours.foreground[static_cast<std::size_t>(colour)] =
        ToTerminalColour(TextColour(dac, colour), depth);
  // The backgrounds are the first entries of the foregrounds, as many as the background array
  // holds.
  std::copy_n(colours.foreground.begin(), colours.background.size(), colours.background.begin());
  return colours;
}

}  // namespace zdn
