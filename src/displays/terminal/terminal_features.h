// SPDX-License-Identifier: MIT
// What the terminal can do beyond text, as it answers when asked at the start.
#pragma once

#include <string>
#include <string_view>

#include "machine/seam/display.h"

namespace zdn {

struct TerminalFeatures {
  bool answered = false;            // it answered the device attributes query
  bool synchronizedOutput = false;  // mode 2026
  bool sixel = false;
  bool kittyGraphics = false;
  int cellPixelWidth = 0, cellPixelHeight = 0;  // 0 when not told
  // What the terminal says of its colours (XTGETTCAP), whatever its terminfo entry says.
  bool directColour = false;  // RGB
  int colours = 0;            // colors; 0 when not told
};

// The queries, ending with the device attributes query, which every terminal answers: its
// answer tells that the others have been answered or ignored. Inside a terminal multiplexer
// (tmux, GNU screen) kitty's query is left out: they take its string for a title, and never
// draw kitty images anyway.
std::string FeatureQueries(bool multiplexed);

// Whether the program runs inside tmux or GNU screen, as their environment says ($TMUX,
// $STY, a $TERM of "screen..." or "tmux...").
bool InsideMultiplexer(const char* tmux, const char* sty, const char* term);

// The depth to draw with once the terminal has answered: `guessed` from the environment, or
// more where the terminal says it takes more.
ColourDepth AnsweredColourDepth(ColourDepth guessed, const TerminalFeatures& features);

// Takes in one answer (a whole escape sequence).
void TakeFeatureReply(std::string_view reply, TerminalFeatures& features);

}  // namespace zdn
