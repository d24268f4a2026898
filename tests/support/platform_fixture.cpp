// SPDX-License-Identifier: MIT
#include "support/platform_fixture.h"

#include "machine/dos/console.h"
#include "machine/hardware/vga_kit.h"

namespace zdn::testing {

// Puts the shared `pc` machine into a known state, feeds its keyboard queue and reads its text
// page back. ResetPlatform comes first in a test, and PlatformTest calls it from SetUp.
void ResetPlatform(bool startConsole) {
  pc.display = nullptr;
  pc.script = nullptr;
  ResetMachine(ClockKind::Virtual);
  ResetExitChain();
  ResetConsole();
  ResetVgaKit();
  if (startConsole) StartConsole();
}

void Type(std::string_view cp437Text) {
  for (char c : cp437Text) pc.keyboard.Push(KeyStroke::Character(static_cast<std::uint8_t>(c)));
}

void Press(KeyStroke key) {
  pc.keyboard.Push(key);
}

std::uint8_t CharAt(int column, int row) {
  // Column 1, row 1 is CellOffset(0, 0); the cell's attribute is the byte after its character.
  return pc.textPage[CellOffset(column - 1, row - 1)];
}

std::uint8_t AttributeAt(int column, int row) {
  return pc.textPage[CellOffset(column - 1, row - 1) + 1];
}

std::string RowText(int row, int first, int last) {
  std::string text;
  for (int column = first; column <= last; ++column) text += static_cast<char>(CharAt(column, row));
  return text;
}

}  // namespace zdn::testing
