// SPDX-License-Identifier: MIT
#include "program/textscreens/crunched_screen.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace zdn {
namespace {

// Decodes small hand-made streams into a page filled with a marker byte and compares all 4000
// bytes, so a cell written by mistake shows as well as one left out. Decode hands over a source of
// exactly the wanted length, and Expected builds the page from a list of runs. The table covers
// colours, runs, line moves and streams cut short. Two further tests give counts larger than the
// source and random streams, to show that reads and writes stay within bounds.
constexpr std::size_t kPageBytes = 4000;
// Cells the decoder never reached still hold this.
constexpr std::uint8_t kUntouched = 0xEE;

struct Cells {
  std::size_t first;  // cell number on the page, 80 to a row
  std::uint8_t character;
  std::uint8_t attribute;
  std::size_t count = 1;
};

struct DecodeCase {
  std::string name;
  std::vector<std::uint8_t> stream;
  std::size_t count;  // stream bytes handed over; the source is exactly this long
  std::vector<Cells> written;
};

std::vector<std::uint8_t> Decode(const std::vector<std::uint8_t>& stream, std::size_t count,
                                 std::size_t pageBytes = kPageBytes) {
  // The source ends exactly at the count, so a read past it trips the address sanitizer.
  const std::vector<std::uint8_t> source(stream.begin(),
                                         stream.begin() + static_cast<std::ptrdiff_t>(count));
  std::vector<std::uint8_t> page(pageBytes, kUntouched);
  DecodeCrunchedScreen(source, page, static_cast<std::uint16_t>(count));
  return page;
}

// The runs are applied in order, so a later one may overwrite cells of an earlier one; the spill
// case needs this.
std::vector<std::uint8_t> Expected(const std::vector<Cells>& written) {
  std::vector<std::uint8_t> page(kPageBytes, kUntouched);
  for (const Cells& cells : written)
    for (std::size_t i = 0; i < cells.count; ++i) {
      page[2 * (cells.first + i)] = cells.character;
      page[2 * (cells.first + i) + 1] = cells.attribute;
    }
  return page;
}

// GoogleTest calls this to print a parameter, so a failure shows the case's name and not its raw
// bytes.
void PrintTo(const DecodeCase& c, std::ostream* os) {
  *os << c.name;
}

class DecodeTable : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(DecodeTable, WritesExactlyTheseCells) {
  const DecodeCase& c = GetParam();
  EXPECT_EQ(Decode(c.stream, c.count), Expected(c.written));
}

// Run lengths are stored less one: 0 writes one cell and 255 writes 256. In the third case 27
// turns blink on (0x80), 14 sets the foreground (0x0E) and 17 the background (0x10), which gives
// 0x9E; a second 27 turns blink off again. After a spill of 100 blanks, code 24 goes to cell 80,
// the row below the line's start, and not to cell 180. In the page-end case 24 line moves reach
// cell 1920, where 80 of 100 blanks fit and the rest is dropped.
const std::vector<DecodeCase> kDecodeCases = {
    {"CountZeroReadsAndWritesNothing", {'A', 'B'}, 0, {}},
    {"CharactersBeforeAnyColourAreBlackOnBlack", {'A', 'B'}, 2, {{0, 'A', 0x00}, {1, 'B', 0x00}}},
    {"EachColourCodeChangesOnlyItsOwnBits", {27, 14, 17, 'X'}, 4, {{0, 'X', 0x9E}}},
    {"BackgroundKeepsForegroundAndBlink",
     {27, 12, 19, 'a', 16, 'b', 27, 'c'},
     8,
     {{0, 'a', 0xBC}, {1, 'b', 0x8C}, {2, 'c', 0x0C}}},
    {"SpaceRunOfOne", {7, 25, 0, 'Z'}, 4, {{0, ' ', 0x07}, {1, 'Z', 0x07}}},
    {"SpaceRunOf256", {7, 25, 255, 'Z'}, 4, {{0, ' ', 0x07, 256}, {256, 'Z', 0x07}}},
    {"CharacterRunWritesItsCharacterWhateverItIs",
     {15, 26, 2, 1, 26, 0, 24},
     7,
     {{0, 1, 0x0F, 3}, {3, 24, 0x0F}}},
    {"CharacterRunOf256", {26, 255, 219}, 3, {{0, 219, 0x00, 256}}},
    {"CodesTwentyEightToThirtyOneDoNothing", {9, 28, 29, 30, 31, 'A'}, 6, {{0, 'A', 0x09}}},
    {"TwoNextLinesLeaveARowUntouched", {'A', 24, 24, 'B'}, 4, {{0, 'A', 0x00}, {160, 'B', 0x00}}},
    {"NextLineGoesBelowTheLineStartNotBelowASpill",
     {25, 99, 24, 'A'},
     4,
     {{0, ' ', 0x00, 100}, {80, 'A', 0x00}}},
    {"CountCuttingACharacterRunDropsIt", {'A', 26, 5, 'x'}, 3, {{0, 'A', 0x00}}},
    {"CountCuttingACharacterRunAfterItsCode", {'A', 26, 5, 'x'}, 2, {{0, 'A', 0x00}}},
    {"CountCuttingASpaceRunDropsIt", {'A', 25, 5}, 2, {{0, 'A', 0x00}}},
    {"CountEndsTheStreamEarly", {'A', 'B', 'C'}, 2, {{0, 'A', 0x00}, {1, 'B', 0x00}}},
    {"CellsPastThePageAreDropped",
     {24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24,
      24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 25, 99, 'Q'},
     27,
     {{1920, ' ', 0x00, 80}}},
    {"NextLinesPastThePageWriteNothing", std::vector<std::uint8_t>(100, 24), 100, {}},
};

// The case names become part of the test names, so they must be unique and made of letters and
// digits.
INSTANTIATE_TEST_SUITE_P(Cases, DecodeTable, ::testing::ValuesIn(kDecodeCases),
                         [](const auto& testInfo) { return testInfo.param.name; });

TEST(DecodeCrunchedScreen, NeverReadsPastTheSourceEvenWhenTheCountIsLarger) {
  const std::vector<std::uint8_t> source = {15, 'O', 'K', 26};
  std::vector<std::uint8_t> page(kPageBytes, kUntouched);
  // The count of 1000 goes far beyond the four source bytes. Decoding must stop at the source's
  // end, and the final 26, which has neither length nor character, must write nothing.
  DecodeCrunchedScreen(source, page, 1000);
  EXPECT_EQ(page, Expected({{0, 'O', 0x0F}, {1, 'K', 0x0F}}));
}

// Arbitrary bytes with arbitrary counts into a page with guard bytes around it: nothing is
// written outside the page and, with the address sanitizer, nothing read outside the source.
TEST(DecodeCrunchedScreen, ArbitraryBytesStayInsideSourceAndPage) {
  // A fixed seed gives the same trials on each run, so a failing trial number can be repeated.
  std::mt19937 random(4242);
  constexpr std::size_t kGuard = 256;
  for (int trial = 0; trial < 3000; ++trial) {
    std::vector<std::uint8_t> source(random() % 600);
    for (auto& byte : source) {
      // Lean towards the codes, runs above all, so that the page fills and spills.
      const unsigned pick = random() % 8;
      // Of eight picks, two give a blank run, two a character run, one a line move and three an
      // arbitrary byte.
      byte = pick < 2 ? 25 : pick < 4 ? 26 : pick < 5 ? 24 : static_cast<std::uint8_t>(random());
    }
    std::vector<std::uint8_t> buffer(kGuard + kPageBytes + kGuard, 0xA5);
    const auto page = std::span(buffer).subspan(kGuard, kPageBytes);
    // Counts go up to 699 and sources up to 599 bytes, so both shorter and longer counts than the
    // source occur.
    DecodeCrunchedScreen(source, page, static_cast<std::uint16_t>(random() % 700));
    for (std::size_t i = 0; i < kGuard; ++i) {
      // Both guards must keep their fill; a write just before or just after the page would change
      // it.
      ASSERT_EQ(buffer[i], 0xA5) << "trial " << trial;
      ASSERT_EQ(buffer[kGuard + kPageBytes + i], 0xA5) << "trial " << trial;
    }
  }
}

}  // namespace
}  // namespace zdn
