// SPDX-License-Identifier: MIT
// The built-in title picture: a PCX file that image editors open, and what it decodes to.
#include "program/picture/title_picture.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

#include "machine/hardware/vga_kit.h"
#include "program/picture/pcx_loader.h"
#include "support/platform_fixture.h"
#include "support/run_zdnapp.h"

namespace zdn {
namespace {

// The 16 standard colours, as the first 16 registers hold them.
constexpr std::array<std::array<std::uint8_t, 3>, 16> kStandardColours = {{
    {0, 0, 0},
    {0, 0, 42},
    {0, 42, 0},
    {0, 42, 42},
    {42, 0, 0},
    {42, 0, 42},
    {42, 21, 0},
    {42, 42, 42},
    {21, 21, 21},
    {21, 21, 63},
    {21, 63, 21},
    {21, 63, 63},
    {63, 21, 21},
    {63, 21, 63},
    {63, 63, 21},
    {63, 63, 63},
}};

// Joins two bytes low byte first, the byte order of PCX header words. For the window's right edge
// the bytes 0x3F and 0x01 give 0x3F | 0x100 = 319.
unsigned Word(std::size_t at) {
  return TitlePicture[at] | TitlePicture[at + 1] << 8;
}

TEST(TitlePictureFileTest, HeaderIsA256ColourPictureOf320By200) {
  EXPECT_EQ(TitlePicture[0], 10);  // manufacturer
  EXPECT_EQ(TitlePicture[1], 5);   // version
  EXPECT_EQ(TitlePicture[2], 1);   // run-length coded
  EXPECT_EQ(TitlePicture[3], 8);   // bits per pixel
  EXPECT_EQ(Word(4), 0u);          // window 0,0 to 319,199
  EXPECT_EQ(Word(6), 0u);
  // The window's corners are inclusive, so 319 and 199 stand for 320 columns and 200 rows.
  EXPECT_EQ(Word(8), 319u);
  EXPECT_EQ(Word(10), 199u);
  EXPECT_EQ(Word(12), 320u);  // resolution
  EXPECT_EQ(Word(14), 200u);
  // The header holds 8-bit colour values while the table holds 6-bit register values, hence the
  // factor 4: 42 becomes 168 and 63 becomes 252. The last byte read is 16 + 3 * 15 + 2 = 63, right
  // before the reserved byte.
  for (std::size_t colour = 0; colour < 16; ++colour)
    for (std::size_t c = 0; c < 3; ++c)
      EXPECT_EQ(TitlePicture[16 + 3 * colour + c], kStandardColours[colour][c] * 4)
          << "header colour " << colour;
  EXPECT_EQ(TitlePicture[64], 0);  // reserved
  EXPECT_EQ(TitlePicture[65], 1);  // planes
  EXPECT_EQ(Word(66), 320u);       // bytes per line
  EXPECT_EQ(Word(68), 1u);         // palette info
  EXPECT_EQ(Word(70), 320u);       // screen size
  EXPECT_EQ(Word(72), 200u);
  EXPECT_TRUE(std::all_of(TitlePicture.begin() + 74, TitlePicture.begin() + 128,
                          [](std::uint8_t byte) { return byte == 0; }));
}

TEST(TitlePictureFileTest, ScanLinesEndExactlyAtThePaletteTrailer) {
  // The trailer is one marker byte and 256 * 3 = 768 palette bytes, counted back from the end of
  // the file.
  const std::size_t marker = TitlePicture.size() - 769;
  std::size_t at = 128;
  for (int row = 0; row < 200; ++row) {
    int fill = 0;
    while (fill < 320) {
      // Checked before each code byte, so broken data stops the test instead of walking on into
      // the palette. A run whose colour byte would be the marker itself is caught by the next
      // check or by the comparison after the loop.
      ASSERT_LT(at, marker) << "row " << row;
      const std::uint8_t byte = TitlePicture[at++];
      // A byte with its top two bits clear or only one of them set is a single pixel. A colour of
      // 0xC0 or more therefore can't stand alone and needs a run of 1, coded as 0xC1 and the
      // colour.
      if (byte < 0xC0) {
        ++fill;
        continue;
      }
      // The low six bits hold the count: 0xC5 is a run of 5. A run covers at most 63 pixels, so a
      // row of one colour takes at least six.
      const int count = byte & 0x3F;
      ASSERT_GT(count, 0) << "a run of count 0 in row " << row;
      ++at;
      fill += count;
      ASSERT_LE(fill, 320) << "a run crosses the end of row " << row;
    }
  }
  EXPECT_EQ(at, marker) << "the pixel data ends right before the marker";
  EXPECT_EQ(TitlePicture[marker], 12);
  for (std::size_t c = marker + 1; c < TitlePicture.size(); ++c)
    ASSERT_EQ(TitlePicture[c] % 4, 0) << "palette byte " << c - marker - 1;
}

TEST(TitlePictureDecodeTest, FillsTheScreenAndDeliversItsColours) {
  testing::ResetPlatform();
  InitGraphics();
  std::fill_n(VirtualScreen, kFrameBufferBytes, 0xEE);  // a colour the picture does not use
  const Palette dac = pc.dac;
  Palette palette{};
  // Starts as a failure, so a loader that never sets the result can't pass.
  PcxResult result = PcxResult::NotUsable;
  // The size is passed in 16 bits, so the picture must stay below 65536 bytes or the cast would
  // cut its length.
  LoadPcxFromMemory(TitlePicture.data(), static_cast<std::uint16_t>(TitlePicture.size()), &palette,
                    &result);
  EXPECT_EQ(result, PcxResult::Loaded);
  EXPECT_EQ(pc.dac, dac) << "the colour registers are the caller's to load";
  for (std::size_t colour = 0; colour < 16; ++colour)
    for (std::size_t c = 0; c < 3; ++c)
      EXPECT_EQ(palette[3 * colour + c], kStandardColours[colour][c]) << "register " << colour;
  EXPECT_TRUE(std::all_of(palette.begin(), palette.end(), [](std::uint8_t v) { return v < 64; }));

  std::set<std::uint8_t> colours;
  // The bounds start inside out, so the first drawn pixel sets all four. With nothing drawn they
  // would still pass the limits below, and only the colour count would fail.
  int left = 320, right = -1, top = 200, bottom = -1;
  for (int y = 0; y < kScreenHeight; ++y)
    for (int x = 0; x < kScreenWidth; ++x) {
      const std::uint8_t colour = VirtualScreen[y * kScreenWidth + x];
      ASSERT_NE(colour, 0xEE) << "every row is decoded; pixel " << x << "," << y;
      colours.insert(colour);
      if (colour == 0) continue;
      left = std::min(left, x), right = std::max(right, x);
      top = std::min(top, y), bottom = std::max(bottom, y);
    }
  // The background counts too, which leaves ten colours for the drawing.
  EXPECT_EQ(colours.size(), 11u);
  EXPECT_TRUE(colours.contains(0));
  EXPECT_EQ(VirtualScreen[0], 0) << "the background is colour 0";
  EXPECT_GE(left, 61);
  EXPECT_LE(right, 243);
  EXPECT_GE(top, 39);
  EXPECT_LE(bottom, 117);
}

// assets/title.pcx is what its drawing tool draws: a changed drawing that was not written out
// again, or a picture edited by hand past its drawing, shows here.
TEST(TitlePictureFileTest, IsReproducedByItsTool) {
  const auto folder = testing::FreshFolder();
  const auto drawn = folder / "title.pcx";
  const std::string command = std::string(DRAW_TITLE) + " " + drawn.string() + " > /dev/null";
  ASSERT_EQ(std::system(command.c_str()), 0);
  // Compares whole files, so a different choice of runs fails even where the pixels are the same.
  EXPECT_EQ(testing::ReadFileBytes(drawn),
            testing::ReadFileBytes(std::filesystem::path(ZDN_SOURCE_DIR) / "assets/title.pcx"));
  std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace zdn
