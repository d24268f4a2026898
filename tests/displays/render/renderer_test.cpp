// SPDX-License-Identifier: MIT
#include "displays/render/renderer.h"

#include <gtest/gtest.h>

#include <array>
#include <string_view>

#include "machine/hardware/colour.h"

namespace zdn {
namespace {

// The eight-bit values of six-bit DAC levels: 42 becomes 170, 21 becomes 85 and 63 becomes 255.
constexpr Rgb kBlack{0, 0, 0}, kBlue{0, 0, 170}, kYellow{255, 255, 85}, kLightGray{170, 170, 170};

TextPage BlankTextPage() {
  TextPage page;
  BlankPage(page, kStandardAttribute);
  return page;
}

// A cell is two bytes, the character and then its attribute; CellOffset gives the place of the
// first.
void Put(TextPage& page, int column, int row, std::uint8_t character, std::uint8_t attribute) {
  const std::size_t cell = CellOffset(column, row);
  page[cell] = character;
  page[cell + 1] = attribute;
}

// One 9 x 16 cell as dots: '#' foreground, '.' background.
using CellDots = std::array<std::string_view, 16>;

// The cell's top left dot is at (column * 9, row * 16). A failed ASSERT leaves only this function,
// so a wrong cell reports its first wrong dot instead of up to 144, and the calling test goes on
// to its next cell.
void ExpectCell(const Picture& picture, int column, int row, const CellDots& dots, Rgb foreground,
                Rgb background) {
  for (int line = 0; line < 16; ++line)
    for (int x = 0; x < 9; ++x) {
      const Rgb want = dots[static_cast<std::size_t>(line)][static_cast<std::size_t>(x)] == '#'
                           ? foreground
                           : background;
      ASSERT_EQ(picture.At(column * 9 + x, row * 16 + line), want)
          << "cell " << column << "," << row << " line " << line << " dot " << x;
    }
}

// The ninth column is empty in every line: 41h lies outside the range whose eighth dot is
// repeated.
constexpr CellDots kLetterA = {".........", ".........", "...#.....", "..###....",
                               ".##.##...", "##...##..", "##...##..", "#######..",
                               "##...##..", "##...##..", "##...##..", "##...##..",
                               ".........", ".........", ".........", "........."};
// C0h..DFh repeat their eighth dot: the corner's line runs on into the next cell.
constexpr CellDots kCornerDownRight = {".........", ".........", ".........", ".........",
                                       ".........", ".........", ".........", "...######",
                                       "...##....", "...##....", "...##....", "...##....",
                                       "...##....", "...##....", "...##....", "...##...."};
// Outside that range the ninth dot stays background even where the eighth is lit.
constexpr CellDots kMediumShade = {".#.#.#.#.", "#.#.#.#..", ".#.#.#.#.", "#.#.#.#..",
                                   ".#.#.#.#.", "#.#.#.#..", ".#.#.#.#.", "#.#.#.#..",
                                   ".#.#.#.#.", "#.#.#.#..", ".#.#.#.#.", "#.#.#.#..",
                                   ".#.#.#.#.", "#.#.#.#..", ".#.#.#.#.", "#.#.#.#.."};
constexpr CellDots kBlankCell = {".........", ".........", ".........", ".........",
                                 ".........", ".........", ".........", ".........",
                                 ".........", ".........", ".........", ".........",
                                 ".........", ".........", ".........", "........."};

// The first and last cells of the page show that the picture is filled exactly: 80 * 9 = 720 dots
// by 25 * 16 = 400. Attribute 1Eh is background 1, blue, and foreground 14, yellow.
TEST(RendererTest, DrawsGlyphsInNineDotCells) {
  TextPage page = BlankTextPage();
  Put(page, 0, 0, 'A', 0x1E);
  Put(page, 79, 24, 0xDA, 0x1E);
  Put(page, 40, 12, 0xB1, 0x07);
  Picture picture;
  RenderText(page, StandardTextPalette(), std::nullopt, 0, picture);
  ASSERT_EQ(picture.width, 720);
  ASSERT_EQ(picture.height, 400);
  ExpectCell(picture, 0, 0, kLetterA, kYellow, kBlue);
  ExpectCell(picture, 79, 24, kCornerDownRight, kYellow, kBlue);
  ExpectCell(picture, 40, 12, kMediumShade, kLightGray, kBlack);
  // The cell beside the A must be untouched, so no glyph spills over its ninth dot.
  ExpectCell(picture, 1, 0, kBlankCell, kLightGray, kBlack);
}

// Colours come from the live DAC through the attribute controller's palette; bit 7 of the
// attribute is blink, not bright background.
struct ColourCase {
  const char* name;
  std::uint8_t attribute;
  int changedRegister;  // set to (63, 0, 32); -1 for none
  Rgb foreground, background;
};

// GoogleTest finds this overload by the argument's type and prints the case's name instead of its
// raw bytes.
void PrintTo(const ColourCase& colourCase, std::ostream* out) {
  *out << colourCase.name;
}

class AttributeColourTest : public ::testing::TestWithParam<ColourCase> {};

TEST_P(AttributeColourTest, GoesThroughTheDac) {
  const ColourCase& c = GetParam();
  Palette dac = StandardTextPalette();
  if (c.changedRegister >= 0) {
    // A register is three consecutive bytes, red, green and blue, each from 0 to 63.
    dac[3 * static_cast<std::size_t>(c.changedRegister)] = 63;
    dac[3 * static_cast<std::size_t>(c.changedRegister) + 1] = 0;
    dac[3 * static_cast<std::size_t>(c.changedRegister) + 2] = 32;
  }
  TextPage page = BlankTextPage();
  Put(page, 3, 2, 0xDB, c.attribute);  // full block: foreground in every dot but the ninth...
  Put(page, 4, 2, ' ', c.attribute);   // ...which repeats it; a space shows the background
  Picture picture;
  RenderText(page, dac, std::nullopt, 0, picture);
  // Dot 8 is the ninth of the full block's cell. It is lit only because DBh falls within C0h..DFh,
  // so this also checks the repeated dot.
  EXPECT_EQ(picture.At(3 * 9 + 8, 2 * 16 + 5), c.foreground);
  EXPECT_EQ(picture.At(4 * 9 + 4, 2 * 16 + 5), c.background);
}

// The register values (63, 0, 32) as shown: 32 of 63 is about 129.5 of 255, giving 130.
constexpr Rgb kChanged{255, 0, 130};
// Attribute colours are not register numbers: 6 is looked up in register 20 and 9 in register 57.
// Changing register 6 therefore leaves brown as it was. In C7h, bit 7 is blink and the background
// is the three bits below it, 4, so it stays dark red. The last argument turns the case names into
// test names, which must hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Colours, AttributeColourTest,
    ::testing::Values(ColourCase{"Standard", 0x1E, -1, kYellow, kBlue},
                      ColourCase{"BrownIsRegister20", 0x16, 20, kChanged, kBlue},
                      ColourCase{"BrownBackground", 0x61, 20, {0, 0, 170}, kChanged},
                      ColourCase{"LightBlueIsRegister57", 0x09, 57, kChanged, kBlack},
                      ColourCase{"Register6IsNotBrown", 0x06, 6, {170, 85, 0}, kBlack},
                      ColourCase{
                          "BlinkBitIsNoBrightBackground", 0xC7, -1, kLightGray, {170, 0, 0}}),
    [](const auto& colourCase) { return std::string(colourCase.param.name); });

TEST(RendererTest, CursorIsAnUnderlineOnLines13And14InTheForegroundThatBlinks) {
  TextPage page = BlankTextPage();
  Put(page, 5, 3, 'A', 0x1E);
  const CursorPosition cursor{5, 3};
  CellDots underlined = kLetterA;
  // Lines count from 0, and the underline covers all nine dots. The A has nothing on these two
  // lines, so its own dots stay as they are.
  underlined[13] = underlined[14] = "#########";
  struct Case {
    std::int64_t frame;
    bool shown;
  };
  // The cursor shows for 16 frames and hides for 16. Frame 1000 * 32 + 17 is the 17th past a whole
  // number of periods, so it falls in the hidden half, which checks that the rhythm holds for
  // large counts.
  for (const Case c : {Case{0, true}, Case{15, true}, Case{16, false}, Case{31, false},
                       Case{32, true}, Case{1000 * 32 + 17, false}}) {
    SCOPED_TRACE(c.frame);
    Picture picture;
    RenderText(page, StandardTextPalette(), cursor, c.frame, picture);
    ExpectCell(picture, 5, 3, c.shown ? underlined : kLetterA, kYellow, kBlue);
    ExpectCell(picture, 6, 3, kBlankCell, kLightGray, kBlack);
  }
}

TEST(RendererTest, BlinkAttributeHidesTheCharacterEvery16Frames) {
  TextPage page = BlankTextPage();
  // 9Eh is 1Eh with the blink bit set, so the colours must remain yellow on blue.
  Put(page, 0, 0, 'A', 0x9E);
  for (std::int64_t frame : {0, 16, 32, 48}) {
    SCOPED_TRACE(frame);
    Picture picture;
    RenderText(page, StandardTextPalette(), std::nullopt, frame, picture);
    // In the hidden half only the glyph goes: the cell is filled with its own blue background, not
    // with black.
    ExpectCell(picture, 0, 0, frame % 32 == 0 ? kLetterA : kBlankCell, kYellow, kBlue);
  }
}

TEST(RendererTest, GraphicsGoThroughTheDac) {
  FrameBuffer frameBuffer{};
  // Dots are stored row by row, 320 to a row, so this is x 10, y 20; the next line sets the very
  // last dot, offset 63999.
  frameBuffer[20 * 320 + 10] = 200;
  frameBuffer[199 * 320 + 319] = 1;
  Palette dac = StandardGraphicsPalette();
  dac[3 * 200] = 1;
  dac[3 * 200 + 1] = 2;
  dac[3 * 200 + 2] = 63;
  Picture picture;
  RenderGraphics(frameBuffer, dac, picture);
  ASSERT_EQ(picture.width, 320);
  ASSERT_EQ(picture.height, 200);
  // The six-bit levels 1, 2 and 63 widen to 4, 8 and 255.
  EXPECT_EQ(picture.At(10, 20), (Rgb{4, 8, 255}));
  EXPECT_EQ(picture.At(319, 199), (Rgb{0, 0, 170}));
  EXPECT_EQ(picture.At(11, 20), kBlack);
}

TEST(RendererTest, MachinePictureFollowsModeCursorAndClock) {
  Machine machine;
  machine.textPage = BlankTextPage();
  machine.cursor = {0, 0};
  // The clock is only ever moved forward here, so the hidden half is checked before the visible
  // one at frame 32.
  machine.clock.AdvanceTo(FrameStart(16));  // cursor in its hidden half
  Picture hidden = RenderMachine(machine);
  // Dot (0, 13) lies on the cursor's upper line in cell (0, 0), where the blank page itself has
  // only background.
  EXPECT_EQ(hidden.At(0, 13), kBlack);
  // The picture counts as blinking even while the cursor is hidden, since a display must still
  // wake to draw it again.
  EXPECT_TRUE(PictureBlinks(machine));
  EXPECT_EQ(NextBlinkChange(machine.clock.Now()), FrameStart(32));
  machine.clock.AdvanceTo(FrameStart(32));
  EXPECT_EQ(RenderMachine(machine).At(0, 13), kLightGray);

  machine.cursor = {0, 25};  // off the page: hidden, nothing blinks
  EXPECT_EQ(RenderMachine(machine).At(0, 13), kBlack);
  EXPECT_FALSE(PictureBlinks(machine));

  // The page and the cursor are left as they were: the mode alone decides which renderer runs, 320
  // dots wide instead of 720.
  machine.mode = VideoMode::Graphics;
  EXPECT_EQ(RenderMachine(machine).width, 320);
}

}  // namespace
}  // namespace zdn
