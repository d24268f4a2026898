// SPDX-License-Identifier: MIT
// What the far end is, as it answers the questions of the start: one probe for every ANSI
// device, with the questions of each kind. A local terminal is asked everything at once, the
// device attributes last (every terminal answers them, so their answer tells that the others
// have been answered or ignored); a BBS caller is asked in steps, each ended by a cursor
// report, since its terminal may answer nothing else. One reader takes every answer in.
#pragma once

#include <string>
#include <string_view>

#include "machine/seam/display.h"

namespace zdn {

// Cells of more pixels than this a side are not believed.
inline constexpr int kLargestCellPixels = 512;

struct FarEnd {
  bool answered = false;            // it answered the device attributes question at all
  bool cterm = false;               // answered CSI = 67;84;101;114;109 ... c
  bool paletteChanges = false;      // a CTerm that lists feature 3 in CSI < ... c
  bool synchronizedOutput = false;  // mode 2026
  bool sixel = false;               // 4 in the attributes (a CTerm: in CSI < ... c)
  bool kittyGraphics = false;
  int cellPixelWidth = 0, cellPixelHeight = 0;  // 0 when not told
  // What the terminal says of its colours (XTGETTCAP), whatever its terminfo entry says.
  bool directColour = false;  // RGB
  int colours = 0;            // colors; 0 when not told
};

// A local terminal's questions, ending with the device attributes. Inside a terminal
// multiplexer (tmux, GNU screen) kitty's query is left out: they take its string for a title,
// and never draw kitty images anyway.
std::string LocalTerminalQuestions(bool multiplexed);

// A caller's questions. First the device attributes, then where a UTF-8 zero-width no-break
// space leaves the cursor (a code page 437 terminal draws it as three characters, a UTF-8 one
// as none).
inline constexpr std::string_view kCallerFirstQuestions = "\x1b[c\x1b[1;1H\xEF\xBB\xBF\x1b[6n";
// A CTerm is then asked for its features, and its status line is hidden, before the size.
inline constexpr std::string_view kCallerCtermQuestions = "\x1b[0$~\x1b[<c";
// The size: the cursor as far down and right as it goes.
inline constexpr std::string_view kCallerSizeQuestion = "\x1b[255;255H\x1b[6n";

// Whether the program runs inside tmux or GNU screen, as their environment says ($TMUX,
// $STY, a $TERM of "screen..." or "tmux...").
bool InsideMultiplexer(const char* tmux, const char* sty, const char* term);

// The depth to draw with once the terminal has answered: `guessed` from the environment, or
// more where the terminal says it takes more.
ColourDepth AnsweredColourDepth(ColourDepth guessed, const FarEnd& features);

// Takes in one answer (a whole escape sequence); cursor reports are the displays' own.
void TakeFarEndAnswer(std::string_view reply, FarEnd& features);

}  // namespace zdn
