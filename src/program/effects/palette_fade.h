// SPDX-License-Identifier: MIT
// Palette fades: the colour registers move one step a time toward a target Palette, paced by
// the tick timer. They work whatever the display mode, so they fade text screens too.
#pragma once

#include <cstdint>

#include "machine/hardware/machine.h"

namespace zdn {

// Fades all 256 registers to black.
void FadeToBlack(std::uint16_t speed);
// Fades all 256 registers to (red, green, blue).
void FadeToColour(std::uint8_t red, std::uint8_t green, std::uint8_t blue, std::uint16_t speed);
// Fades registers first..last to `target`, one step of 1 per component at a time; returns when
// they hold the target. Speed 0 sets the target at once.
void FadePalette(const Palette& target, std::uint8_t first, std::uint8_t last, std::uint16_t speed);

// The largest |current - target| over the components of registers first..last.
std::uint8_t LargestDifference(const Palette& current, const Palette& target, std::uint8_t first,
                               std::uint8_t last);
// Moves every component of registers first..last one toward its target; returns whether all
// of them have arrived.
bool StepTowardTarget(Palette& current, const Palette& target, std::uint8_t first,
                      std::uint8_t last);

// The ticks the odd and the even steps of a fade wait: speed / D rounded down, and rounded to
// the nearest with a half going up. D is the largest difference, at least 1.
struct FadeDelays {
  std::uint16_t delayA = 0;  // odd steps, counted from 1
  std::uint16_t delayB = 0;  // even steps
  bool operator==(const FadeDelays&) const = default;
};
FadeDelays FadeDelaysFor(std::uint16_t speed, std::uint8_t largestDifference);

}  // namespace zdn
