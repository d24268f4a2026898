// What the encoder sends, applied by a real terminal emulator (libvterm) to the screen it
// showed before, must give the new screen.
#include <gtest/gtest.h>
#include <vterm.h>

#include <random>
#include <string>

#include "platform/cp437.h"
#include "platform/display/terminal_screen.h"

namespace zdn {
namespace {

constexpr int kColumns = 100, kRows = 30;

class Emulator {
 public:
  Emulator() : vt_(vterm_new(kRows, kColumns)) {
    vterm_set_utf8(vt_, 1);
    screen_ = vterm_obtain_screen(vt_);
    callbacks_.settermprop = [](VTermProp prop, VTermValue* value, void* user) {
      if (prop == VTERM_PROP_CURSORVISIBLE)
        static_cast<Emulator*>(user)->cursorVisible_ = value->boolean;
      return 1;
    };
    vterm_screen_set_callbacks(screen_, &callbacks_, this);
    vterm_screen_reset(screen_, 1);
  }
  ~Emulator() { vterm_free(vt_); }
  Emulator(const Emulator&) = delete;
  Emulator& operator=(const Emulator&) = delete;

  void Apply(const std::string& bytes) { vterm_input_write(vt_, bytes.data(), bytes.size()); }

  // Compares every cell and the cursor with what was meant; returns the first difference.
  std::string Differences(const CellGrid& grid, CursorPlacement cursor, ColourDepth depth) const {
    for (int row = 0; row < kRows; ++row) {
      for (int column = 0; column < kColumns; ++column) {
        VTermScreenCell cell{};
        vterm_screen_get_cell(screen_, {row, column}, &cell);
        const Cell& meant = grid.At(column, row);
        const char32_t shown = cell.chars[0] == 0 ? U' ' : cell.chars[0];
        const std::string where = " at " + std::to_string(column) + "," + std::to_string(row);
        if (shown != meant.character) return "character" + where;
        if (Colour(cell.bg, depth) != meant.background) return "background" + where;
        if (meant.character != U' ' && Colour(cell.fg, depth) != meant.foreground)
          return "foreground" + where;
      }
    }
    if (cursorVisible_ != cursor.visible) return "cursor visibility";
    if (cursor.visible) {
      VTermPos at{};
      vterm_state_get_cursorpos(vterm_obtain_state(vt_), &at);
      if (at.col != cursor.column || at.row != cursor.row) return "cursor position";
    }
    return {};
  }

 private:
  static TerminalColour Colour(const VTermColor& colour, ColourDepth depth) {
    if (depth == ColourDepth::TrueColour) {
      if (!VTERM_COLOR_IS_RGB(&colour)) return 0xFFFFFFFF;
      return (TerminalColour{colour.rgb.red} << 16) | (TerminalColour{colour.rgb.green} << 8) |
             colour.rgb.blue;
    }
    if (!VTERM_COLOR_IS_INDEXED(&colour)) return 0xFFFFFFFF;
    return colour.indexed.idx;
  }

  VTerm* vt_;
  VTermScreen* screen_;
  VTermScreenCallbacks callbacks_{};
  bool cursorVisible_ = true;
};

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
  Emulator emulator;
  ScreenEncoder encoder(depth);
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
  ScreenEncoder encoder(depth);
  CellGrid grid(kColumns, kRows);
  for (int row = 0; row < kRows; ++row)
    for (int column = 0; column < kColumns; ++column)
      grid.At(column, row) = RandomCell(random, depth);
  std::string first;
  encoder.Encode(grid, {true, 5, 5}, true, first);

  // The terminal was used by someone else meanwhile (a suspension): its screen is garbage.
  Emulator emulator;
  emulator.Apply("\x1b[41mgarbage\x1b[?25l");
  encoder.Forget();
  std::string redraw;
  encoder.Encode(grid, {true, 5, 5}, true, redraw);
  emulator.Apply(redraw);
  EXPECT_EQ(emulator.Differences(grid, {true, 5, 5}, depth), "");
}

TEST(ScreenEncoderTest, ColoursAreSentOnlyWhereTheyChange) {
  ScreenEncoder encoder(ColourDepth::Palette256);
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
