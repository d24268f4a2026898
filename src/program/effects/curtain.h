// SPDX-License-Identifier: MIT
// Curtain transitions: the VirtualScreen comes onto the VisibleScreen line by line from one
// edge, the line being revealed repeated over the part still to come, thinning out toward the
// far edge.
#pragma once

#include <cstdint>

namespace zdn {

enum class CurtainType : std::uint8_t {
  RevealUpward = 0,     // rows, from the bottom up
  RevealDownward = 1,   // rows, from the top down
  RevealLeftward = 2,   // columns, from the right
  RevealRightward = 3,  // columns, from the left
};

// Runs the transition, waiting for `speed` vertical retraces after each step. Any other type
// draws nothing. The kit's DrawColour is the same afterwards.
void CurtainReveal(CurtainType type, std::uint8_t speed);

// Row `from` of the VirtualScreen onto row `to` of the VisibleScreen, as one block.
void CopyRow(int from, int to);
// Column `from` of the VirtualScreen onto column `to` of the VisibleScreen.
void CopyColumn(int from, int to);
// Returns at the start of the next vertical retrace: the next frame boundary, strictly after
// now.
void WaitVerticalRetrace();

}  // namespace zdn
