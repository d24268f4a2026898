// SPDX-License-Identifier: MIT
// The cruncher: turns an 80-column screen file (raw cells, 160 bytes a row) into a crunched
// screen on a canvas of 100 rows, the form the menu screen is stored in.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace zdn {

inline constexpr std::size_t kScreenFileRowBytes = 160;
inline constexpr std::size_t kCanvasRows = 100;

struct CrunchResult {
  std::vector<std::uint8_t> stream;
  std::string error;  // empty when the screen file was sound
};

// The stream opens with foreground 15 and background 0 codes; every row of the canvas ends with
// one next-line code, rows past the drawing being that code alone. Each row is written from its
// first cell up to its last visible one, colour codes only where the colour changes, a run
// wherever the run takes fewer bytes than the cells it covers.
CrunchResult CrunchScreen(std::span<const std::uint8_t> screenFile);

// Whether a cell shows nothing: a blank character on a black background.
bool IsBlankCell(std::uint8_t character, std::uint8_t attribute);

}  // namespace zdn
