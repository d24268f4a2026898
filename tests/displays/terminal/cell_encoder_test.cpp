// SPDX-License-Identifier: MIT
// What the encoder sends, applied by a real terminal emulator (libvterm) to the screen it
// showed before, must give the new screen.
#include "displays/ansi/cell_encoder.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "emulated_terminal.h"
#include "machine/dos/cp437.h"

namespace zdn {
namespace {

using testing::EmulatedTerminal;

constexpr int kColumns = 100, kRows = 30;

TerminalColour RandomColour(std::mt19937& random, ColourDepth depth, int palette) {
  switch (depth) {
    case ColourDepth::TrueColour:
      // Few colours, so that neighbours often share one and runs form.
      return static_cast<TerminalColour>(random() % palette) * 0x3F1F0Fu;
    case ColourDepth::Palette256:
      return 16 + static_cast<TerminalColour>(random() % palette);
    default:
      return static_cast<TerminalColour>(random() % 16);
  }
}

Cell RandomCell(std::mt19937& random, ColourDepth depth) {
  const auto byte = static_cast<std::uint8_t>(random() % 3 == 0 ? ' ' : random() % 256);
  const char32_t c = byte == 0 || byte == 0xFF ? U' ' : Cp437ToUnicode(byte);
  return {c, RandomColour(random, depth, 5), RandomColour(random, depth, 3)};
}

class ScreenEncoderTest : public ::testing::TestWithParam<ColourDepth> {};

TEST_P(ScreenEncoderTest, WhatIsSentTurnsTheOldScreenIntoTheNewOne) {
  const ColourDepth depth = GetParam();
  std::mt19937 random(2026);
  EmulatedTerminal emulator(kColumns, kRows);
  CellEncoder encoder(LocalTerminalEncoding(depth, Codeset::Utf8));
  CellGrid grid(kColumns, kRows);
  for (int row = 0; row < kRows; ++row)
    for (int column = 0; column < kColumns; ++column)
      grid.At(column, row) = RandomCell(random, depth);

  // A full frame, then frames with ever fewer changes, scattered and in runs, with the
  // cursor moving, hiding and showing again.
  for (int frame = 0; frame < 40; ++frame) {
    const int changes = frame == 0 ? 0 : 400 / frame;
    for (int i = 0; i < changes; ++i) {
      const int column = static_cast<int>(random() % kColumns),
                row = static_cast<int>(random() % kRows);
      const int run = 1 + static_cast<int>(random() % 6);
      for (int c = column; c < std::min(kColumns, column + run); ++c)
        grid.At(c, row) = RandomCell(random, depth);
    }
    const CursorPlacement cursor{frame % 7 != 3, static_cast<int>(random() % kColumns),
                                 static_cast<int>(random() % kRows)};
    std::string bytes;
    encoder.Encode(grid, cursor, frame % 2 == 0, bytes);
    if (frame % 2 == 0) WrapSynchronized(bytes);
    emulator.Apply(bytes);
    ASSERT_EQ(emulator.Differences(grid, cursor, depth), "") << "frame " << frame;

    std::string again;
    encoder.Encode(grid, cursor, true, again);
    EXPECT_EQ(again, "") << "an unchanged frame sends nothing";
  }
}

TEST_P(ScreenEncoderTest, AfterForgettingEverythingIsDrawnAgain) {
  const ColourDepth depth = GetParam();
  std::mt19937 random(7);
  CellEncoder encoder(LocalTerminalEncoding(depth, Codeset::Utf8));
  CellGrid grid(kColumns, kRows);
  for (int row = 0; row < kRows; ++row)
    for (int column = 0; column < kColumns; ++column)
      grid.At(column, row) = RandomCell(random, depth);
  std::string first;
  encoder.Encode(grid, {true, 5, 5}, true, first);

  // The terminal was used by someone else meanwhile (a suspension): its screen is garbage.
  EmulatedTerminal emulator(kColumns, kRows);
  emulator.Apply("\x1b[41mgarbage\x1b[?25l");
  encoder.Forget();
  std::string redraw;
  encoder.Encode(grid, {true, 5, 5}, true, redraw);
  emulator.Apply(redraw);
  EXPECT_EQ(emulator.Differences(grid, {true, 5, 5}, depth), "");
}

TEST(ScreenEncoderTest, ColoursAreSentOnlyWhereTheyChange) {
  CellEncoder encoder(LocalTerminalEncoding(ColourDepth::Palette256, Codeset::Utf8));
  CellGrid grid(10, 1, {U'x', 200, 16});
  std::string bytes;
  encoder.Encode(grid, {}, true, bytes);
  EXPECT_EQ(bytes, "\x1b[0m\x1b[H\x1b[38;5;200;48;5;16mxxxxxxxxxx\x1b[?25l");
  grid.At(3, 0).character = U'y';
  grid.At(5, 0).character = U'y';
  bytes.clear();
  encoder.Encode(grid, {}, true, bytes);
  // One move, then the unchanged cell between is written again: shorter than a second move.
  EXPECT_EQ(bytes, "\x1b[1;4Hyxy");
}

INSTANTIATE_TEST_SUITE_P(Depths, ScreenEncoderTest,
                         ::testing::Values(ColourDepth::TrueColour, ColourDepth::Palette256,
                                           ColourDepth::Palette16));

}  // namespace
}  // namespace zdn
