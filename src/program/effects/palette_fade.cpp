// SPDX-License-Identifier: MIT
#include "program/effects/palette_fade.h"

#include <algorithm>
#include <cstdlib>

#include "machine/hardware/vga_kit.h"
#include "program/effects/tick_timer.h"

namespace zdn {
namespace {

constexpr std::size_t FirstComponent(std::uint8_t first) {
  return 3 * std::size_t{first};
}
// One past the last component: registers 0 to 255 span components 0 to 767, so the end is 768.
constexpr std::size_t EndComponent(std::uint8_t last) {
  return 3 * std::size_t{last} + 3;
}

}  // namespace

// A range with first above last leaves the loop empty and gives 0, which FadePalette takes as
// nothing to do.
std::uint8_t LargestDifference(const Palette& current, const Palette& target, std::uint8_t first,
                               std::uint8_t last) {
  int largest = 0;
  for (std::size_t c = FirstComponent(first); c < EndComponent(last); ++c)
    largest = std::max(largest, std::abs(int{current[c]} - int{target[c]}));
  return static_cast<std::uint8_t>(largest);
}

bool StepTowardTarget(Palette& current, const Palette& target, std::uint8_t first,
                      std::uint8_t last) {
  bool allArrived = true;
  for (std::size_t c = FirstComponent(first); c < EndComponent(last); ++c) {
    if (current[c] < target[c])
      ++current[c];
    else if (current[c] > target[c])
      --current[c];
    // Tested after the move, so the step that brings the last component home already reports
    // arrival and no extra step follows.
    if (current[c] != target[c]) allArrived = false;
  }
  return allArrived;
}

// Speed 40 over a difference of 63 gives 40 / 63 = 0 and (80 + 63) / 126 = 1: odd steps do not
// wait, even ones wait one tick.
FadeDelays FadeDelaysFor(std::uint16_t speed, std::uint8_t largestDifference) {
  const unsigned d = largestDifference;
  return {.delayA = static_cast<std::uint16_t>(speed / d),
          .delayB = static_cast<std::uint16_t>((2u * speed + d) / (2u * d))};
}

void FadePalette(const Palette& target, std::uint8_t first, std::uint8_t last,
                 std::uint16_t speed) {
  // A copy of its own keeps the goal fixed for the whole fade, whatever happens to the caller's
  // palette.
  const Palette goal = target;
  Palette current{};
  GetPaletteBlock(current, 0, 255);
  const std::uint8_t difference = LargestDifference(current, goal, first, last);
  // This also keeps a zero divisor away from FadeDelaysFor.
  if (difference == 0) return;
  if (speed == 0) {
    SetPaletteBlock(goal, first, last);
    return;
  }
  const FadeDelays delays = FadeDelaysFor(speed, difference);
  bool oddStep = true;
  bool allArrived = false;
  // Runs as many times as the largest difference; components with less to go arrive early and then
  // hold still.
  while (!allArrived) {
    // Each step's wait counts from its own reset, so the palette write lies inside it.
    ResetTicks();
    allArrived = StepTowardTarget(current, goal, first, last);
    SetPaletteBlock(current, first, last);
    WaitTicks(oddStep ? delays.delayA : delays.delayB);
    oddStep = !oddStep;
  }
}

void FadeToColour(std::uint8_t red, std::uint8_t green, std::uint8_t blue, std::uint16_t speed) {
  Palette target{};
  for (std::size_t reg = 0; reg < 256; ++reg) {
    target[3 * reg] = red;
    target[3 * reg + 1] = green;
    target[3 * reg + 2] = blue;
  }
  FadePalette(target, 0, 255, speed);
}

void FadeToBlack(std::uint16_t speed) {
  FadeToColour(0, 0, 0, speed);
}

}  // namespace zdn
