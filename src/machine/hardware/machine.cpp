// SPDX-License-Identifier: MIT
#include "machine/hardware/machine.h"

#include "machine/dos/exit_chain.h"
#include "machine/seam/display.h"
#include "machine/seam/ending_signals.h"

namespace zdn {

// Holds the one machine, its switch-on state and the waits that move its clock. WaitForKeyOrBreak
// calls LookForKeys to gather input from the display and the key script, and if none came lets
// time pass and looks again. TakeKeyCode then pops one code and tells the script when one of its
// keys has been used up.
Machine pc;

Palette StandardTextPalette() {
  Palette palette{};
  for (int reg = 0; reg < 64; ++reg) {
    // The high bit adds 42 and the low bit 21: register 20, bits 2 and 4, is red 42, green 21,
    // blue 0.
    auto level = [reg](int high, int low) {
      return static_cast<std::uint8_t>(((reg >> high) & 1) * 42 + ((reg >> low) & 1) * 21);
    };
    palette[3 * reg + 0] = level(2, 5);
    palette[3 * reg + 1] = level(1, 4);
    palette[3 * reg + 2] = level(0, 3);
  }
  return palette;
}

Palette StandardGraphicsPalette() {
  Palette palette{};
  const Palette text = StandardTextPalette();
  for (int colour = 0; colour < 16; ++colour)
    for (int c = 0; c < 3; ++c) palette[3 * colour + c] = text[3 * kTextColourRegister[colour] + c];
  constexpr std::array<std::uint8_t, 16> kGrayRamp = {0,  5,  8,  11, 14, 17, 20, 24,
                                                      28, 32, 36, 40, 45, 50, 56, 63};
  for (int i = 0; i < 16; ++i)
    for (int c = 0; c < 3; ++c) palette[3 * (16 + i) + c] = kGrayRamp[i];
  return palette;
}

void BlankPage(TextPage& page, std::uint8_t attribute, int firstRow) {
  for (std::size_t cell = CellOffset(0, firstRow); cell < kTextPageBytes; cell += 2) {
    page[cell] = ' ';
    page[cell + 1] = attribute;
  }
}

void ResetMachine(ClockKind clock) {
  // These three are attached from outside and must survive the reset, since assigning a fresh
  // Machine sets them to null.
  Display* display = pc.display;
  KeySource* script = pc.script;
  FrameHook* frameHook = pc.clock.frameHook();
  pc = Machine{};
  pc.clock = MachineClock(clock);
  pc.clock.SetFrameHook(frameHook);
  BlankPage(pc.textPage, kStandardAttribute);
  pc.display = display;
  pc.script = script;
}

namespace {

// A real clock without a display is treated as virtual, because the display does the sleeping.
// True also means that pc.display may be used.
bool RealClock() {
  return pc.clock.kind() == ClockKind::Real && pc.display != nullptr;
}

void FeedScript() {
  if (pc.script == nullptr) return;
  pc.script->Feed(pc);
  // Held display keys are released only after Feed, so they queue up behind the script's last key.
  pc.keyboard.HoldDisplayKeys(!pc.script->Finished());
}

}  // namespace

void WaitUntil(MachineTime deadline) {
  EndIfAskedTo();
  if (deadline <= pc.clock.Now()) return;
  if (RealClock())
    pc.display->RunUntil(pc, deadline, false);
  else
    pc.clock.AdvanceTo(deadline);
}

void LookForKeys() {
  EndIfAskedTo();
  pc.clock.CatchUpWithWall();
  if (pc.display != nullptr) pc.display->Poll(pc);
  FeedScript();
  const bool canType = pc.display != nullptr && pc.display->HasOwnInput();
  const bool scriptDone = pc.script == nullptr || pc.script->Finished();
  // Ends the run only when nothing is queued and neither the script nor the display can bring
  // more.
  if (!pc.keyboard.HasCode() && !pc.keyboard.BreakRequested() && scriptDone && !canType)
    EndForWantOfKeys();
}

void WaitForKeyOrBreak() {
  while (true) {
    LookForKeys();
    if (pc.keyboard.HasCode() || pc.keyboard.BreakRequested()) return;
    const MachineTime due = pc.script ? pc.script->NextDue(pc) : kNever;
    if (RealClock()) {
      pc.display->RunUntil(pc, due, true);
    } else if (due != kNever) {
      pc.clock.AdvanceTo(due);
    } else {
      // No time would pass here, so looping again would never end.
      EndForWantOfKeys();
    }
  }
}

std::uint8_t TakeKeyCode() {
  const Keyboard::Taken taken = pc.keyboard.Pop();
  if (taken.endsScriptKey && pc.script != nullptr) pc.script->KeyTaken(pc.clock.Now());
  return taken.code;
}

}  // namespace zdn
