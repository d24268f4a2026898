// SPDX-License-Identifier: MIT
// A small canvas for drawing 80-column text screens in code: cells of (character, attribute),
// texts given in UTF-8 and stored in code page 437, and the screen file's raw bytes.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace zdn::drawing {

enum Colour : std::uint8_t {
  kBlack = 0,
  kGreen = 2,
  kCyan = 3,
  kRed = 4,
  kLightGrey = 7,
  kDarkGrey = 8,
  kLightGreen = 10,
  kLightCyan = 11,
  kLightRed = 12,
  kWhite = 15,
};

// Code page 437 block and shade characters.
inline constexpr std::uint8_t kLightShade = 176, kMediumShade = 177, kDarkShade = 178,
                              kFullBlock = 219, kLowerHalf = 220, kLeftHalf = 221, kRightHalf = 222,
                              kUpperHalf = 223, kBullet = 249;

constexpr std::uint8_t Attribute(std::uint8_t foreground, std::uint8_t background = kBlack) {
  return static_cast<std::uint8_t>(foreground | (background << 4));
}

struct Cell {
  std::uint8_t character = ' ';
  std::uint8_t attribute = Attribute(kLightGrey);
};

class Canvas {
 public:
  explicit Canvas(int rows);

  // Columns and rows are 1-based, as the console counts them.
  Cell& At(int column, int row);
  void Put(int column, int row, std::uint8_t character, std::uint8_t attribute);
  // UTF-8 text from (column, row) on, in one attribute; returns the column after it.
  int Text(int column, int row, std::string_view utf8, std::uint8_t attribute);
  // The same character over columns first..last.
  void Fill(int first, int last, int row, std::uint8_t character, std::uint8_t attribute);
  // Recolours columns first..last of a row, characters unchanged.
  void Colour(int first, int last, int row, std::uint8_t attribute);

  int Rows() const { return rows_; }
  // 160 bytes a row, as the screen file stores them.
  std::vector<std::uint8_t> Bytes() const;

 private:
  int rows_;
  std::vector<Cell> cells_;
};

// The two drawings.
Canvas DrawMenuScreen();
Canvas DrawClosingScreen();

}  // namespace zdn::drawing
