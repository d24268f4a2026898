// SPDX-License-Identifier: MIT
#include "screen_cruncher.h"

#include <algorithm>

#include "program/textscreens/crunched_screen.h"

namespace zdn {
namespace {

// Turns a screen file of character and attribute pairs into a stream of codes and characters.
// CrunchScreen checks the size, then feeds the rows from top to bottom to one Cruncher, which
// writes each as colour changes, runs and plain characters closed by a next-line code. The current
// attribute carries over from row to row, so rows must go in order, and Take comes last because it
// moves the stream out.
constexpr std::size_t kRowCells = kScreenFileRowBytes / 2;
// Every row ends in a next-line code, so no run ever needs to be longer than a row.
static_assert(kRowCells <= kLongestRun);
constexpr std::uint8_t kOpeningForeground = 15, kOpeningBackground = 0;
// A run of spaces takes 2 bytes, a run of another character 3: worth it only beyond that.
constexpr std::size_t kShortestSpaceRun = 3, kShortestCharacterRun = 4;

class Cruncher {
 public:
  Cruncher() {
    Emit(kForegroundCodeBase + kOpeningForeground);
    Emit(kBackgroundCodeBase + kOpeningBackground);
    // SwitchTo emits only differences, so this must match the two codes just written, with blink
    // off.
    attribute_ = kOpeningForeground | (kOpeningBackground << 4);
  }

  void Row(std::span<const std::uint8_t> cells) {
    // Trailing blank cells are dropped; a row of nothing else ends at width 0 and leaves just its
    // next-line code.
    std::size_t width = kRowCells;
    while (width > 0 && IsBlankCell(cells[2 * (width - 1)], cells[2 * (width - 1) + 1])) --width;
    for (std::size_t column = 0; column < width;) {
      const std::uint8_t character = cells[2 * column], attribute = cells[2 * column + 1];
      std::size_t length = 1;
      while (column + length < width && cells[2 * (column + length)] == character &&
             cells[2 * (column + length) + 1] == attribute)
        ++length;
      SwitchTo(attribute);
      Cells(character, length);
      column += length;
    }
    Emit(kNextLineCode);
  }

  void EmptyRow() { Emit(kNextLineCode); }

  std::vector<std::uint8_t> Take() { return std::move(stream_); }

 private:
  void Emit(std::uint8_t byte) { stream_.push_back(byte); }

  void SwitchTo(std::uint8_t attribute) {
    if ((attribute & 0x0F) != (attribute_ & 0x0F))
      Emit(static_cast<std::uint8_t>(kForegroundCodeBase + (attribute & 0x0F)));
    if ((attribute & 0x70) != (attribute_ & 0x70))
      Emit(static_cast<std::uint8_t>(kBackgroundCodeBase + ((attribute >> 4) & 0x07)));
    // The blink code carries no value and goes out for a change in either direction: 0x0F to 0x8F
    // and back emits it twice.
    if ((attribute & 0x80) != (attribute_ & 0x80)) Emit(kBlinkCode);
    attribute_ = attribute;
  }

  // `length` cells of one character in the current attribute, at most one run's worth.
  void Cells(std::uint8_t character, std::size_t length) {
    // A run stores one less than its length, so 80 cells give 79. Length must be at least 1, as 0
    // would wrap to 255.
    const auto count = static_cast<std::uint8_t>(length - 1);
    if (character == ' ' && length >= kShortestSpaceRun) {
      Emit(kSpaceRunCode);
      Emit(count);
    } else if (character < kFirstCharacterByte || length >= kShortestCharacterRun) {
      // A character below 32 would read as a code; only a run writes it as a character.
      Emit(kCharacterRunCode);
      Emit(count);
      Emit(character);
    } else {
      for (std::size_t i = 0; i < length; ++i) Emit(character);
    }
  }

  std::vector<std::uint8_t> stream_;
  std::uint8_t attribute_ = 0;
};

}  // namespace

bool IsBlankCell(std::uint8_t character, std::uint8_t attribute) {
  // Characters 0 and 255 look like spaces in code page 437. Foreground and blink are ignored,
  // since a blank shows only its background.
  const bool blankCharacter = character == ' ' || character == 0 || character == 255;
  return blankCharacter && (attribute & 0x70) == 0;
}

CrunchResult CrunchScreen(std::span<const std::uint8_t> screenFile) {
  if (screenFile.empty()) return {{}, "the screen file is empty"};
  if (screenFile.size() % kScreenFileRowBytes != 0)
    return {{},
            "the screen file holds " + std::to_string(screenFile.size()) +
                " bytes, not whole rows of 80 cells (160 bytes each)"};
  const std::size_t rows = screenFile.size() / kScreenFileRowBytes;
  if (rows > kCanvasRows)
    return {{},
            "the screen file has " + std::to_string(rows) + " rows; the canvas holds " +
                std::to_string(kCanvasRows)};
  Cruncher cruncher;
  // A shorter file is padded with empty rows, so the stream covers kCanvasRows rows whatever the
  // file's height.
  for (std::size_t row = 0; row < kCanvasRows; ++row) {
    if (row < rows)
      cruncher.Row(screenFile.subspan(row * kScreenFileRowBytes, kScreenFileRowBytes));
    else
      cruncher.EmptyRow();
  }
  CrunchResult result{cruncher.Take(), {}};
  if (result.stream.size() > 0xFFFF)
    return {{},
            "the crunched screen takes " + std::to_string(result.stream.size()) +
                " bytes, more than a 16-bit byte count can pass"};
  return result;
}

}  // namespace zdn
