// SPDX-License-Identifier: MIT
#include "screen_cruncher.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "program/textscreens/crunched_screen.h"
#include "stream_walk.h"
#include "support/run_zdnapp.h"

namespace zdn {
namespace {

using testing::StreamWalk;
using testing::WalkStream;

// One row is 80 cells of two bytes, character then attribute, so 160 bytes.
constexpr std::size_t kRowBytes = kScreenFileRowBytes;
// None of the screens built here uses this value as a character or an attribute, so a cell the
// decoder skipped stands out from a written one.
constexpr std::uint8_t kUntouched = 0xEE;

// Decodes a crunched stream onto a whole canvas of cells that all start as kUntouched.
std::vector<std::uint8_t> DecodeOnCanvas(const std::vector<std::uint8_t>& stream) {
  // The canvas has all hundred rows even for a shorter screen, because the stream carries a
  // next-line code for each of them.
  std::vector<std::uint8_t> canvas(kCanvasRows * kRowBytes, kUntouched);
  // The decoder takes the length as 16 bits; a stream of 65536 bytes or more would be cut by this
  // cast.
  DecodeCrunchedScreen(stream, canvas, static_cast<std::uint16_t>(stream.size()));
  return canvas;
}

// Every row comes back cell for cell up to its last visible cell; what lies right of that is
// blank in the screen file and left alone on the page.
void ExpectRoundTrip(const std::vector<std::uint8_t>& screen) {
  const CrunchResult result = CrunchScreen(screen);
  // A failed ASSERT leaves only this helper, so the calling test still goes on to its next check.
  ASSERT_EQ(result.error, "");
  const auto canvas = DecodeOnCanvas(result.stream);
  for (std::size_t row = 0; row < kCanvasRows; ++row) {
    // Columns are scanned from right to left, and this stays true until the row's last visible
    // cell is met. From there on leftwards even blank cells must match the file.
    bool belowDrawing = true;
    for (std::size_t column = 80; column-- > 0;) {
      const std::size_t at = row * kRowBytes + 2 * column;
      // Rows past the end of a short file count as blank: three rows are 480 bytes, so row 4
      // starts at 480 and is expected untouched. The check also keeps the reads of the screen in
      // range.
      const bool inFile = at < screen.size();
      if (inFile && !IsBlankCell(screen[at], screen[at + 1])) belowDrawing = false;
      if (belowDrawing) {
        EXPECT_EQ(canvas[at], kUntouched) << "row " << row + 1 << " column " << column + 1;
        EXPECT_EQ(canvas[at + 1], kUntouched) << "row " << row + 1 << " column " << column + 1;
      } else {
        EXPECT_EQ(canvas[at], screen[at]) << "row " << row + 1 << " column " << column + 1;
        EXPECT_EQ(canvas[at + 1], screen[at + 1]) << "row " << row + 1 << " column " << column + 1;
      }
    }
  }
}

// The stored form: the opening colours, one next-line code per canvas row and the last byte
// one of them, colour codes only where a colour changes, runs only where they save bytes.
void ExpectCanvasForm(const std::vector<std::uint8_t>& stream) {
  // Two opening colours and a next-line code per row are the least a stream can hold. Stopping
  // here also keeps the indexing below within the stream.
  ASSERT_GE(stream.size(), 2u + kCanvasRows);
  EXPECT_EQ(stream[0], kForegroundCodeBase + 15);
  EXPECT_EQ(stream[1], kBackgroundCodeBase + 0);
  EXPECT_EQ(stream.back(), kNextLineCode);
  const StreamWalk walk = WalkStream(stream);
  EXPECT_TRUE(walk.endsOnCodeBoundary);
  EXPECT_EQ(walk.Count(CrunchCode::NextLine), kCanvasRows);
  EXPECT_EQ(walk.Count(CrunchCode::Nothing), 0u);
  // The attribute is rebuilt from the codes as they come, so that each colour code can be compared
  // with the colour in force before it.
  std::uint8_t attribute = 0;
  // WalkStream records a step only when its operands are complete, so the operand reads below stay
  // inside the stream.
  for (const auto& step : walk.steps) {
    const std::uint8_t b = stream[step.offset];
    switch (step.code) {
      case CrunchCode::Foreground:
        if (step.offset > 0) {
          EXPECT_NE(b, attribute & 0x0F) << "at " << step.offset;
        }
        attribute = static_cast<std::uint8_t>((attribute & 0xF0) | b);
        break;
      case CrunchCode::Background:
        // The opening black at offset 1 is exempt: the attribute starts at 0, so it would look
        // like a code that changes nothing.
        if (step.offset > 1) {
          EXPECT_NE(b - 16, (attribute >> 4) & 7) << "at " << step.offset;
        }
        // The mask keeps blink (bit 7) and the foreground. Code 19 gives background 3, which sets
        // 0x30.
        attribute = static_cast<std::uint8_t>((attribute & 0x8F) | ((b - 16) << 4));
        break;
      case CrunchCode::BlinkToggle:
        attribute ^= 0x80;
        break;
      case CrunchCode::SpaceRun:
        // The operand is the length less one. A run takes two bytes, so it saves something only
        // from three spaces on.
        EXPECT_GE(stream[step.offset + 1] + 1, 3) << "a run of spaces at " << step.offset;
        break;
      case CrunchCode::CharacterRun:
        // A run takes three bytes, so it pays from four cells on. Characters below 32 would read
        // as codes if they stood alone, so for them a run of any length is right.
        if (stream[step.offset + 2] >= 32) {
          EXPECT_GE(stream[step.offset + 1] + 1, 4) << "a run at " << step.offset;
        }
        break;
      default:
        break;
    }
  }
}

std::vector<std::uint8_t> BlankScreen(std::size_t rows) {
  std::vector<std::uint8_t> screen(rows * kRowBytes);
  for (std::size_t at = 0; at < screen.size(); at += 2) {
    screen[at] = ' ';
    screen[at + 1] = 0x07;
  }
  return screen;
}

// Cells count from 0 across rows: cell 80 is the first of row 2, at byte 160.
void Put(std::vector<std::uint8_t>& screen, std::size_t cell, std::uint8_t character,
         std::uint8_t attribute) {
  screen[2 * cell] = character;
  screen[2 * cell + 1] = attribute;
}

TEST(CrunchScreen, TheMenuScreenFileComesBackCellForCell) {
  const std::string file = testing::ReadFileBytes(ZDN_SOURCE_DIR "/assets/menu.bin");
  const std::vector<std::uint8_t> screen(file.begin(), file.end());
  ExpectRoundTrip(screen);
  ExpectCanvasForm(CrunchScreen(screen).stream);
}

TEST(CrunchScreen, AHundredRowsOfMixedCellsComeBackCellForCell) {
  // The fixed seed, and plain remainders instead of library distributions, give the same screen on
  // each run.
  std::mt19937 random(77);
  auto screen = BlankScreen(kCanvasRows);
  // Few characters and attributes, so that runs of every length arise, with characters below
  // 32, blink, coloured blanks and blank rows among them.
  constexpr std::uint8_t kCharacters[] = {' ', ' ', 219, 176, 'x', 1, 24, 0, 255};
  constexpr std::uint8_t kAttributes[] = {0x07, 0x07, 0x0F, 0x30, 0x8C, 0x00, 0x7F};
  for (std::size_t row = 0; row < kCanvasRows; ++row) {
    if (row % 7 == 3) continue;
    for (std::size_t column = 0; column < 80;) {
      const std::size_t length = 1 + random() % 12;
      const std::uint8_t character = kCharacters[random() % std::size(kCharacters)];
      const std::uint8_t attribute = kAttributes[random() % std::size(kAttributes)];
      for (std::size_t i = 0; i < length && column < 80; ++i, ++column)
        Put(screen, row * 80 + column, character, attribute);
    }
  }
  ExpectRoundTrip(screen);
  ExpectCanvasForm(CrunchScreen(screen).stream);
}

TEST(CrunchScreen, AWholeRowOfOneCellIsItsColourCodesAndOneRun) {
  auto screen = BlankScreen(3);
  for (std::size_t cell = 0; cell < 80; ++cell) Put(screen, cell, 219, 0x0B);
  // Spaces on a coloured background are visible, so this row must be drawn and not skipped as
  // blank.
  for (std::size_t cell = 80; cell < 160; ++cell) Put(screen, cell, ' ', 0x30);
  for (std::size_t cell = 160; cell < 240; ++cell) Put(screen, cell, 3, 0x04);
  std::vector<std::uint8_t> expected = {15, 16,                    // the opening colours
                                        11, 26, 79, 219, 24,       // foreground only
                                        0,  19, 25, 79,  24,       // blanks on cyan
                                        4,  16, 26, 79,  3,  24};  // a character below 32
  // The 97 canvas rows below the three in the file add one next-line code each.
  expected.resize(expected.size() + kCanvasRows - 3, kNextLineCode);
  EXPECT_EQ(CrunchScreen(screen).stream, expected);
  ExpectRoundTrip(screen);
}

TEST(CrunchScreen, BlankRowsAreANextLineCodeAlone) {
  auto screen = BlankScreen(25);
  // White on black matches the opening colours, so the letter needs no colour code.
  Put(screen, 0, 'A', 0x0F);
  const auto stream = CrunchScreen(screen).stream;
  const std::vector<std::uint8_t> head = {15, 16, 'A', 24, 24};
  ASSERT_GE(stream.size(), head.size());
  EXPECT_EQ(std::vector<std::uint8_t>(stream.begin(), stream.begin() + 5), head);
  // Two opening colours, the letter and a hundred next-line codes make 103 bytes.
  EXPECT_EQ(stream.size(), 3 + kCanvasRows);
}

struct BadScreen {
  std::size_t bytes;
  std::string reason;
};

// GoogleTest finds this by argument lookup and uses it to show the parameter in its messages.
void PrintTo(const BadScreen& bad, std::ostream* os) {
  *os << bad.bytes << " bytes";
}

class MalformedScreenFile : public ::testing::TestWithParam<BadScreen> {};

TEST_P(MalformedScreenFile, IsRefusedWithItsReason) {
  // The bytes are all spaces, so the cases differ in size alone.
  const std::vector<std::uint8_t> screen(GetParam().bytes, ' ');
  const CrunchResult result = CrunchScreen(screen);
  EXPECT_TRUE(result.stream.empty());
  EXPECT_NE(result.error.find(GetParam().reason), std::string::npos) << result.error;
}

// 4001 is 25 rows and one byte, 159 is one byte short of a row, and 101 rows are whole but one
// more than the canvas holds.
INSTANTIATE_TEST_SUITE_P(Sizes, MalformedScreenFile,
                         ::testing::Values(BadScreen{0, "empty"}, BadScreen{4001, "not whole rows"},
                                           BadScreen{159, "not whole rows"},
                                           BadScreen{101 * 160, "101 rows"}));

}  // namespace
}  // namespace zdn
