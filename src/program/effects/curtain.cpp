// SPDX-License-Identifier: MIT
#include "program/effects/curtain.h"

#include <array>
#include <cstring>

#include "machine/hardware/machine.h"
#include "machine/hardware/vga_kit.h"

namespace zdn {
namespace {

void BlackRow(int row) {
  HorizontalLine(0, static_cast<std::int16_t>(row), kScreenWidth - 1);
}
void BlackColumn(int column) {
  VerticalLine(static_cast<std::int16_t>(column), 0, kScreenHeight - 1);
}

// How each type walks the screen: over rows or columns, from the first line up or from the
// last one down, copying and blacking out a line its own way.
struct CurtainWay {
  int lines;
  bool fromFirstLine;
  void (*copy)(int from, int to);
  void (*black)(int line);
};

constexpr std::array<CurtainWay, 4> kCurtainWays = {{
    {kScreenHeight, false, CopyRow, BlackRow},       // RevealUpward
    {kScreenHeight, true, CopyRow, BlackRow},        // RevealDownward
    {kScreenWidth, false, CopyColumn, BlackColumn},  // RevealLeftward
    {kScreenWidth, true, CopyColumn, BlackColumn},   // RevealRightward
}};

}  // namespace

void CopyRow(int from, int to) {
  std::memcpy(VisibleScreen + to * kScreenWidth, VirtualScreen + from * kScreenWidth, kScreenWidth);
}

void CopyColumn(int from, int to) {
  for (int y = 0; y < kScreenHeight; ++y)
    VisibleScreen[y * kScreenWidth + to] = VirtualScreen[y * kScreenWidth + from];
}

void WaitVerticalRetrace() {
  WaitUntil(NextFrameStart(pc.clock.Now()));
}

void CurtainReveal(CurtainType type, std::uint8_t speed) {
  const auto index = static_cast<std::size_t>(type);
  if (index >= kCurtainWays.size()) return;
  const CurtainWay& way = kCurtainWays[index];
  const std::uint8_t notedColour = DrawColour;
  DrawColour = 0;
  const int step = way.fromFirstLine ? 1 : -1;
  const int edge = way.fromFirstLine ? way.lines : -1;  // one past the far edge
  for (int i = way.fromFirstLine ? 0 : way.lines - 1; i != edge; i += step) {
    // Copies of line i land at distances 0, 2, 5, 9, ... from it, with one more black line
    // between each pair than between the pair before.
    std::uint16_t gap = 1, run = 1;
    for (int j = i; j != edge; j += step) {
      if (run == gap) {
        way.copy(i, j);
        ++gap;
        run = 1;
      } else {
        ++run;
        way.black(j);
      }
    }
    for (int wait = 0; wait < speed; ++wait) WaitVerticalRetrace();
  }
  DrawColour = notedColour;
}

}  // namespace zdn
