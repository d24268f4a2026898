// SPDX-License-Identifier: MIT
#include "screen_drawing.h"

#include <stdexcept>
#include <string>

#include "machine/dos/cp437.h"

namespace zdn::drawing {

namespace {
// Holds a text screen as one row-by-row vector of character and attribute cells and hands it out
// as raw bytes. Text and Fill write through Put, and Put and Colour reach their cells through At,
// so its range check covers them all. Bytes reads the vector directly.
constexpr int kColumns = 80;
}

Canvas::Canvas(int rows) : rows_(rows), cells_(static_cast<std::size_t>(rows * kColumns)) {}

Cell& Canvas::At(int column, int row) {
  if (column < 1 || column > kColumns || row < 1 || row > rows_)
    throw std::out_of_range("cell " + std::to_string(column) + "," + std::to_string(row) +
                            " is off the canvas");
  // Column 1 of row 2 gives index 80.
  return cells_[static_cast<std::size_t>((row - 1) * kColumns + column - 1)];
}

void Canvas::Put(int column, int row, std::uint8_t character, std::uint8_t attribute) {
  At(column, row) = {character, attribute};
}

int Canvas::Text(int column, int row, std::string_view utf8, std::uint8_t attribute) {
  // Converting first gives each character one column; text running past column 80 throws, leaving
  // the cells before it written.
  for (char c : Utf8ToCp437(utf8)) Put(column++, row, static_cast<std::uint8_t>(c), attribute);
  return column;
}

void Canvas::Fill(int first, int last, int row, std::uint8_t character, std::uint8_t attribute) {
  // Nothing is written when last is below first.
  for (int column = first; column <= last; ++column) Put(column, row, character, attribute);
}

void Canvas::Colour(int first, int last, int row, std::uint8_t attribute) {
  for (int column = first; column <= last; ++column) At(column, row).attribute = attribute;
}

std::vector<std::uint8_t> Canvas::Bytes() const {
  std::vector<std::uint8_t> bytes;
  bytes.reserve(2 * cells_.size());
  for (const Cell& cell : cells_) {
    bytes.push_back(cell.character);
    bytes.push_back(cell.attribute);
  }
  return bytes;
}

}  // namespace zdn::drawing
