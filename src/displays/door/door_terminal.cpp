// SPDX-License-Identifier: MIT
#include "displays/door/door_terminal.h"

#include <algorithm>
#include <array>

#include "machine/hardware/machine.h"

namespace zdn {
namespace {

// Terminal types that mean UTF-8; every other one (ansi, pcansi, ansi-bbs, syncterm ...) is
// taken as code page 437.
constexpr std::array<std::string_view, 8> kUtf8Types = {"xterm",   "linux", "screen", "rxvt",
                                                        "konsole", "tmux",  "foot",   "alacritty"};

int Plausible(int rows) {
  return std::clamp(rows, 1, kTextRows);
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
  for (const std::optional<int>& rows : {sizeRows, nawsRows, ptyRows, dropFileRows})
    if (rows && *rows > 0 && *rows < 10000) return Plausible(*rows);
  return kTextRows - 1;  // the rows every BBS terminal has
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
