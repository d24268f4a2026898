// SPDX-License-Identifier: MIT
#include "displays/door/door_terminal.h"

#include <algorithm>
#include <array>
#include <initializer_list>

#include "machine/hardware/machine.h"

namespace zdn {
namespace {

// Terminal types that mean UTF-8; every other one (ansi, pcansi, ansi-bbs, syncterm ...) is
// taken as code page 437.
constexpr std::array<std::string_view, 8> kUtf8Types = {"xterm",   "linux", "screen", "rxvt",
                                                        "konsole", "tmux",  "foot",   "alacritty"};

// The size question asks for this row and column. A terminal answers where its cursor stopped,
// in its last row and column; an answer of this very place means none was stopped.
constexpr int kAskedCorner = 255;

// The first of `sources` that tells a size, within what terminals have.
int FirstTold(std::initializer_list<std::optional<int>> sources, int lowest, int unknown) {
  for (const std::optional<int>& told : sources)
    if (told && *told > 0 && *told < 10000) return std::clamp(*told, lowest, kAskedCorner - 1);
  return unknown;
}

std::optional<int> Stopped(std::optional<int> answer) {
  return answer && *answer < kAskedCorner ? answer : std::nullopt;
}

}  // namespace

bool DoorTerminal::SixelTitle(int rows) const {
  return cterm && sixel && rows == kTextRows && sizeColumns == kTextColumns;
}

bool DoorTerminal::Utf8() const {
  if (encodingColumn) return *encodingColumn == 1;
  for (std::string_view type : kUtf8Types)
    if (terminalType.starts_with(type)) return true;
  return false;
}

int DoorTerminal::ViewRows(std::optional<int> ptyRows, std::optional<int> nawsRows,
                           std::optional<int> dropFileRows) const {
  // A drop file's rows are what the caller set for the board's pages, not a measure of the
  // screen: a page placed by more rows than the screen has would be cut off. 24 is what every
  // BBS terminal has.
  if (dropFileRows) dropFileRows = std::min(*dropFileRows, kTextRows);
  return FirstTold({Stopped(sizeRows), nawsRows, ptyRows, dropFileRows}, 1, kTextRows - 1);
}

int DoorTerminal::ViewColumns(std::optional<int> ptyColumns, std::optional<int> nawsColumns) const {
  return FirstTold({Stopped(sizeColumns), nawsColumns, ptyColumns}, kTextColumns, kTextColumns);
}

std::string DoorTerminal::Describe(int rows) const {
  std::string text = cterm ? "cterm" : (terminalType.empty() ? "ansi" : terminalType);
  text += ", " + std::to_string(rows) + " rows, ";
  text += Utf8() ? "UTF-8" : "code page 437";
  // Text pages fade through the terminal's palette where it takes changes; the title picture
  // is drawn anew at each step of its fade, in sixels in the DAC's colours or in blocks of the
  // nearest standard colours.
  text += paletteChanges ? ", text fades as palette changes" : ", text fades as nearest colours";
  text += SixelTitle(rows) ? ", title in sixels" : ", title in blocks";
  text += " redrawn as it fades";
  return text;
}

}  // namespace zdn
