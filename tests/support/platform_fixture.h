// SPDX-License-Identifier: MIT
// A freshly switched-on machine for in-process tests: virtual clock, no display, no script.
#pragma once

#include <gtest/gtest.h>

#include <string_view>

#include "machine/dos/exit_chain.h"
#include "machine/hardware/keyboard.h"
#include "machine/hardware/machine.h"

namespace zdn::testing {

// Switches the machine on afresh and, unless told otherwise, starts the console.
void ResetPlatform(bool startConsole = true);

// Types keys into the keyboard queue.
void Type(std::string_view cp437Text);
void Press(KeyStroke key);
inline constexpr KeyStroke kEnter = KeyStroke::Character(key_code::kEnter);
inline constexpr KeyStroke kUp = KeyStroke::Extended(scan_code::kUp);
inline constexpr KeyStroke kDown = KeyStroke::Extended(scan_code::kDown);

// The character and attribute of a page cell, 1-based as the console counts.
std::uint8_t CharAt(int column, int row);
std::uint8_t AttributeAt(int column, int row);
// The characters of a row, columns first..last (1-based, inclusive).
std::string RowText(int row, int first = 1, int last = 80);

// Runs `body` and returns how the program ended; fails the test if it did not end.
template <typename Body>
ProgramTermination RunToTermination(Body&& body) {
  try {
    body();
  } catch (ProgramTermination& termination) {
    return termination;
  }
  ADD_FAILURE() << "the program did not end";
  return {};
}

class PlatformTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetPlatform(); }
};

}  // namespace zdn::testing
