// What the terminal can do beyond text, as it answers when asked at the start.
#pragma once

#include <string_view>

namespace zdn {

struct TerminalFeatures {
  bool answered = false;            // it answered the device attributes query
  bool synchronizedOutput = false;  // mode 2026
  bool sixel = false;
  bool kittyGraphics = false;
  int cellPixelWidth = 0, cellPixelHeight = 0;  // 0 when not told
};

// The queries, ending with the device attributes query, which every terminal answers: its
// answer tells that the others have been answered or ignored.
inline constexpr std::string_view kFeatureQueries =
    "\x1b[?2026$p"                                // synchronized output?
    "\x1b_Gi=31,s=1,v=1,a=q,t=d,f=24;AAAA\x1b\\"  // kitty graphics?
    "\x1b[16t"                                    // cell size in pixels?
    "\x1b[c";                                     // device attributes (sixel is 4)

// Takes in one answer (a whole escape sequence).
void TakeFeatureReply(std::string_view reply, TerminalFeatures& features);

}  // namespace zdn
