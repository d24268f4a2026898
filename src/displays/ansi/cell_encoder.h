// SPDX-License-Identifier: MIT
// An ANSI terminal's screen as cells, and the encoder that brings the terminal from the screen
// it shows to the next one: only the cells that changed. How it may do that is the device's
// EncoderProfile: a local terminal takes the fewest bytes (relative moves, colours only where
// they change, no clearing); a BBS caller's terminal takes what boards let through (the full
// SGR at each change, the cursor placed by addressing alone, never 00h, FFh or a line feed).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "displays/ansi/codeset.h"
#include "displays/ansi/sgr.h"

namespace zdn {

struct Cell {
  char32_t character = U' ';
  CellColour foreground = 0;
  CellColour background = 0;
  bool blink = false;  // a caller's terminal blinks it itself
  bool operator==(const Cell&) const = default;
};

// What a cleared screen shows: blanks in the terminal's standard colours, light gray on black
// (for a BBS caller, the VGA's colour numbers of them).
inline constexpr Cell kClearedCell{U' ', 7, 0, false};

// A cell whose content the terminal draws by other means (an image): never written as text.
inline constexpr char32_t kImageCell = 0;

class CellGrid {
 public:
  CellGrid() = default;
  CellGrid(int columns, int rows, Cell fill = {})
      : columns_(columns), rows_(rows), cells_(static_cast<std::size_t>(columns * rows), fill) {}

  int columns() const { return columns_; }
  int rows() const { return rows_; }
  Cell& At(int column, int row) { return cells_[Index(column, row)]; }
  const Cell& At(int column, int row) const { return cells_[Index(column, row)]; }
  void Fill(Cell cell) { cells_.assign(cells_.size(), cell); }
  bool operator==(const CellGrid&) const = default;

 private:
  std::size_t Index(int column, int row) const {
    return static_cast<std::size_t>(row * columns_ + column);
  }
  int columns_ = 0;
  int rows_ = 0;
  std::vector<Cell> cells_;
};

// Where the terminal's own cursor stands after a frame, 0-based.
struct CursorPlacement {
  bool visible = false;
  int column = 0;
  int row = 0;
  bool operator==(const CursorPlacement&) const = default;
};

struct EncoderProfile {
  // The terminal's characters.
  Codeset codeset = Codeset::Utf8;
  // How colours are told; with `boardRules`, the cells hold the VGA's colour numbers.
  ColourDepth depth = ColourDepth::TrueColour;
  // A board between the program and the terminal: every change of colours is the full SGR
  // from 0 (some terminals keep no state between SGRs), the cursor is placed by addressing
  // alone (boards turn a line feed into CR LF, and relative moves go astray after it), the
  // first frame clears the screen (it holds the board's last page), the cursor is taken off
  // before the first changed cell, and the control bytes that act on a terminal go out as a
  // picture that looks near enough (the others show their pictures there).
  bool boardRules = false;
  // A terminal that may scroll when the last cell of its screen is written (one that ignores
  // turning autowrap off) never gets that cell.
  bool sparesLastCell = false;
};

// A local terminal of `depth` colours and `codeset` characters.
EncoderProfile LocalTerminalEncoding(ColourDepth depth, Codeset codeset);
// A BBS caller's terminal, UTF-8 or code page 437.
EncoderProfile CallerEncoding(bool utf8);

// Appends `character` as a terminal of `profile` is sent it.
void AppendCellCharacter(std::string& out, char32_t character, const EncoderProfile& profile);

class CellEncoder {
 public:
  explicit CellEncoder(EncoderProfile profile);

  EncoderProfile& Profile() { return profile_; }

  // Nothing is known of the terminal's screen any more (a new size, a suspension, other
  // output): the next frame is drawn in full, the cursor shown or hidden afresh.
  void Forget();
  // Something else moved the terminal's cursor or changed its colours (an image).
  void ForgetCursorAndColours();

  // Appends what turns the terminal's screen into `next` with the cursor at `cursor`; nothing
  // when both are as shown. Unless the frame is `synchronized` (shown whole by the terminal),
  // the cursor is hidden while the cells change.
  void Encode(const CellGrid& next, CursorPlacement cursor, bool synchronized, std::string& out);

  const CellGrid& Shown() const { return shown_; }

 private:
  void MoveTo(int column, int row, const CellGrid& next, std::string& out);
  void SetColours(const Cell& cell, std::string& out);
  bool LooksSame(const Cell& shown, const Cell& next) const;
  void PlaceCursor(CursorPlacement cursor, const CellGrid& next, bool cellsChanged,
                   bool synchronized, std::size_t start, bool hidden, std::string& out);

  EncoderProfile profile_;
  CellGrid shown_;
  bool screenKnown_ = false;
  // The terminal's cursor and colours as the last bytes left them.
  bool positionKnown_ = false;
  int column_ = 0, row_ = 0;
  bool coloursKnown_ = false;
  Cell colours_{};
  bool cursorKnown_ = false;
  bool cursorVisible_ = false;
};

// Synchronized output: the terminal holds what comes between these, then shows it whole.
inline constexpr std::string_view kSynchronizedBegin = "\x1b[?2026h";
inline constexpr std::string_view kSynchronizedEnd = "\x1b[?2026l";

// Wraps a frame in synchronized-output mode: the terminal shows it whole, at once.
void WrapSynchronized(std::string& frame);

}  // namespace zdn
