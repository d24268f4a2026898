// SPDX-License-Identifier: MIT
// The tick timer: a count of the system timer's interrupts (about 18.2 a second), the time base
// of the palette fades.
#pragma once

#include <cstdint>

namespace zdn {

// Hooks the timer interrupt, with the TickCounter at 0, and registers RestoreTickTimer as an
// exit step so that the interrupt is handed back on every way out. Once, at start-up.
void InstallTickTimer();
// The exit step: lets the exit step registered before run next, and unhooks the interrupt.
void RestoreTickTimer();
// TickCounter := 0.
void ResetTicks();
// Returns as soon as the TickCounter is at least `ticks`: at once for 0, and right after a
// ResetTicks at the `ticks`-th timer interrupt from then.
void WaitTicks(std::uint16_t ticks);

}  // namespace zdn
