// SPDX-License-Identifier: MIT
// The PCX loader over small pictures built here, one table of cases.
#include "program/picture/pcx_loader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <vector>

#include "machine/hardware/vga_kit.h"
#include "support/platform_fixture.h"

namespace zdn {
namespace {

using Bytes = std::vector<std::uint8_t>;
using Row = std::vector<std::uint8_t>;

// Builds small PCX files in memory, loads each one and compares everything the loader may touch:
// the result code, both screens, the caller's palette and the colour registers. A case describes a
// file and where its rows and palette should end up. Before the load under test the outputs are
// filled with marker values, so that data left unwritten can be told from data written. A last
// test feeds the loader pseudo-random bytes.
constexpr std::uint8_t kUntouched = 0xEE;  // what the target holds before a load

// The defaults describe a valid 320 by 200 picture in 256 colours with a palette, so a case names
// just the fields in which it differs. The pixels start empty and must be supplied for rows to
// decode.
struct PcxFile {
  std::uint8_t manufacturer = 10, version = 5, encoding = 1, bitsPerPixel = 8, planes = 1;
  std::int16_t yMin = 0, yMax = 199;
  std::uint16_t bytesPerLine = 320;
  Bytes pixels;           // run-length coded scan lines
  bool trailer = true;    // marker 12 and the 768 palette bytes at the end
  std::size_t cutTo = 0;  // when not 0, the file is truncated to this many bytes
};

// The palette of the test pictures, 8 bits a component, every register different.
std::uint8_t TrailerComponent(std::size_t c) {
  // The cast wraps modulo 256: component 37 is 262, stored as 6.
  return static_cast<std::uint8_t>(c * 7 + 3);
}

// Lays out the 128-byte header with 16-bit fields low byte first, then the pixels and the optional
// palette trailer. Header bytes not set here stay 0.
Bytes Build(const PcxFile& file) {
  Bytes out(128, 0);
  out[0] = file.manufacturer;
  out[1] = file.version;
  out[2] = file.encoding;
  out[3] = file.bitsPerPixel;
  out[6] = static_cast<std::uint8_t>(file.yMin), out[7] = static_cast<std::uint8_t>(file.yMin >> 8);
  // Low byte 0x3F and high byte 1 make 63 + 256 = 319.
  out[8] = 0x3F, out[9] = 1;  // x max 319
  out[10] = static_cast<std::uint8_t>(file.yMax),
  out[11] = static_cast<std::uint8_t>(file.yMax >> 8);
  out[65] = file.planes;
  out[66] = static_cast<std::uint8_t>(file.bytesPerLine);
  out[67] = static_cast<std::uint8_t>(file.bytesPerLine >> 8);
  out.insert(out.end(), file.pixels.begin(), file.pixels.end());
  if (file.trailer) {
    out.push_back(12);
    for (std::size_t c = 0; c < kPaletteBytes; ++c) out.push_back(TrailerComponent(c));
  }
  // The cut comes last, so it takes the trailer away too when it falls inside the pixels.
  if (file.cutTo != 0) out.resize(file.cutTo);
  return out;
}

// Row y of the test pictures: four bands of 80 pixels, all below 192 and none 0.
Row PictureRow(int y) {
  Row row(320);
  // Adding 1 after the remainder keeps values in 1 to 190. Row 0 has bands 1, 2, 3, 4; row 47 has
  // 189, 190, 1, 2, as the remainder wraps in mid-row.
  for (int x = 0; x < 320; ++x)
    row[static_cast<std::size_t>(x)] = static_cast<std::uint8_t>(1 + (y * 4 + x / 80) % 190);
  return row;
}

// Codes a scan line as runs of at most 63, each within the line.
void Encode(Bytes& out, const Row& row) {
  // A count byte holds the run length in its low six bits, hence the limit of 63. A band of 80
  // pixels becomes runs of 63 and 17, the bytes 0xFF, v, 0xD1, v, so a picture row takes 16 bytes.
  // The truncation case relies on that size.
  for (std::size_t x = 0; x < row.size();) {
    std::size_t run = 1;
    while (x + run < row.size() && run < 63 && row[x + run] == row[x]) ++run;
    out.push_back(static_cast<std::uint8_t>(0xC0 | run));
    out.push_back(row[x]);
    x += run;
  }
}

Bytes Rows(int first, int count) {
  Bytes out;
  for (int y = first; y < first + count; ++y) Encode(out, PictureRow(y));
  return out;
}

Bytes Concat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& part : parts) out.insert(out.end(), part.begin(), part.end());
  return out;
}

// The expected palette after the loader brings 8-bit components down to the 6 bits of the colour
// registers: 255 becomes 63.
Palette ShiftedTrailer() {
  Palette palette{};
  for (std::size_t c = 0; c < kPaletteBytes; ++c)
    palette[c] = static_cast<std::uint8_t>(TrailerComponent(c) >> 2);
  return palette;
}

// Where the load is told to draw; None passes a null target.
enum class Target { VirtualScreen, None, VisibleScreen };
// The one place that should receive the palette. The test checks that the other place keeps its
// former contents.
enum class PaletteGoes { ToPaletteOut, ToDac, Nowhere };

// The defaults expect success with the shifted palette in the caller's buffer and no row written,
// so a case that draws must list its rows.
struct PcxCase {
  const char* name;
  Bytes file;
  PcxResult result = PcxResult::Loaded;
  std::map<int, Row> rows;  // target rows the load writes; every other row stays untouched
  PaletteGoes palette = PaletteGoes::ToPaletteOut;
  Palette delivered = ShiftedTrailer();
  Target target = Target::VirtualScreen;
  bool paletteOut = true;
};

// Target and picture rows are numbered apart because clipping shifts them: with a picture starting
// at row -5, target row 0 shows picture row 5.
std::map<int, Row> PictureRows(int firstTargetRow, int firstPictureRow, int count) {
  std::map<int, Row> rows;
  for (int i = 0; i < count; ++i) rows[firstTargetRow + i] = PictureRow(firstPictureRow + i);
  return rows;
}

// Builds a row from (count, value) spans; the counts should add up to 320 to match a screen row.
Row Filled(std::initializer_list<std::pair<int, std::uint8_t>> spans) {
  Row row;
  for (auto [count, value] : spans) row.insert(row.end(), static_cast<std::size_t>(count), value);
  return row;
}

std::vector<PcxCase> Cases() {
  std::vector<PcxCase> cases;
  const PcxFile full{.pixels = Rows(0, 200)};
  cases.push_back(
      {.name = "FullPictureToPaletteOut", .file = Build(full), .rows = PictureRows(0, 0, 200)});
  cases.push_back({.name = "NullPaletteOutLoadsTheColourRegisters",
                   .file = Build(full),
                   .rows = PictureRows(0, 0, 200),
                   .palette = PaletteGoes::ToDac,
                   .paletteOut = false});
  // No rows are listed, so the virtual screen must keep its fill.
  cases.push_back(
      {.name = "NullTargetDeliversThePaletteOnly", .file = Build(full), .target = Target::None});
  // A palette buffer is passed here too, but must stay untouched: drawing to the visible screen
  // sends the palette to the colour registers.
  cases.push_back({.name = "VisibleScreenTargetLoadsTheColourRegisters",
                   .file = Build(full),
                   .rows = PictureRows(0, 0, 200),
                   .palette = PaletteGoes::ToDac,
                   .target = Target::VisibleScreen});
  cases.push_back({.name = "Version3HasNoPaletteStep",
                   .file = Build({.version = 3, .pixels = Rows(0, 200)}),
                   .rows = PictureRows(0, 0, 200),
                   .palette = PaletteGoes::Nowhere});
  // Black is a delivered palette, not a skipped one: the buffer must change from its fill to
  // zeros. The byte 769 from the end, where a marker would stand, is 38 here, the last band of row
  // 151.
  cases.push_back({.name = "Version5WithoutMarkerDeliversBlack",
                   .file = Build({.pixels = Rows(0, 200), .trailer = false}),
                   .rows = PictureRows(0, 0, 200),
                   .delivered = Palette{}});
  // A count-0 run takes its value byte and writes nothing.
  cases.push_back({.name = "CountZeroRunWritesNothing",
                   .file = Build({.yMax = 0, .pixels = Concat({{0xC0, 77}, Rows(0, 1)})}),
                   .rows = PictureRows(0, 0, 1)});
  // A run of 10 where 5 pixels of the line are left: the next line starts with the other 5.
  cases.push_back(
      {.name = "RunSpillsFiveBytesIntoTheNextLine",
       .file = Build({.yMax = 1, .pixels = {0xFF, 1, 0xFF, 1, 0xFF, 1, 0xFF, 1, 0xFF, 1, 0xCA, 9,
                                            0xFF, 3, 0xFF, 3, 0xFF, 3, 0xFF, 3, 0xFF, 3}}),
       .rows = {{0, Filled({{315, 1}, {5, 9}})}, {1, Filled({{5, 9}, {315, 3}})}}});
  // The palette is still expected, although 100 of the 300 rows have no place on the target.
  cases.push_back({.name = "TallPictureFillsTheTargetRowsOnly",
                   .file = Build({.yMax = 299, .pixels = Rows(0, 300)}),
                   .rows = PictureRows(0, 0, 200)});
  // A bottom row above the top one is not an error: the result is Loaded and the palette arrives.
  cases.push_back({.name = "UpsideDownPictureDecodesNoRow",
                   .file = Build({.yMin = 10, .yMax = 5, .pixels = Rows(0, 6)})});
  cases.push_back({.name = "RowsBelowTheTargetAreDropped",
                   .file = Build({.yMin = 190, .yMax = 209, .pixels = Rows(0, 20)}),
                   .rows = PictureRows(190, 0, 10)});
  // The five rows above the screen must still be decoded, since the data of target row 0 comes
  // after them.
  cases.push_back({.name = "RowsAboveTheTargetAreDropped",
                   .file = Build({.yMin = -5, .yMax = 4, .pixels = Rows(0, 10)}),
                   .rows = PictureRows(0, 5, 5)});
  // 40 rows of 16 bytes and part of the 41st are left; the last bytes are no trailer, so no
  // palette.
  cases.push_back({.name = "TruncatedFileStopsThePicture",
                   .file = Build({.pixels = Rows(0, 200), .cutTo = 128 + 40 * 16 + 7}),
                   .rows = PictureRows(0, 0, 40),
                   .delivered = Palette{}});
  // Scan lines of 5000 bytes: the line buffer keeps what fits, each target row its first 320.
  {
    Bytes pixels;
    for (int y = 0; y < 3; ++y) {
      Encode(pixels, PictureRow(y));
      // 320 + 4680 fills the line of 5000 bytes. The filler values 100 to 102 must not show up in
      // any target row.
      Encode(pixels, Row(4680, static_cast<std::uint8_t>(y + 100)));
    }
    cases.push_back({.name = "OversizedScanLinesAreCut",
                     .file = Build({.yMax = 2, .bytesPerLine = 5000, .pixels = pixels}),
                     .rows = PictureRows(0, 0, 3)});
  }
  // Adds a case that must fail without side effects: no row drawn and neither palette changed.
  // Valid pixels are put in, so the header alone causes the refusal.
  const auto refused = [&cases](const char* name, PcxFile file, PcxResult result) {
    file.pixels = Rows(0, 200);
    cases.push_back(
        {.name = name, .file = Build(file), .result = result, .palette = PaletteGoes::Nowhere});
  };
  // The bottom row is inclusive, so 349 means 350 rows. This case and the next lie on either side
  // of that height and expect the same result.
  refused("SixteenColours350RowsIsMode16", {.bitsPerPixel = 1, .planes = 4, .yMax = 349},
          PcxResult::NotTwoFiftySixColours);
  refused("SixteenColours351RowsIsMode18", {.bitsPerPixel = 1, .planes = 4, .yMax = 350},
          PcxResult::NotTwoFiftySixColours);
  refused("TwoColours", {.bitsPerPixel = 1}, PcxResult::NotTwoFiftySixColours);
  refused("FourColours", {.bitsPerPixel = 2}, PcxResult::NotTwoFiftySixColours);
  refused("FourPlanesOf8Bits", {.planes = 4}, PcxResult::NotUsable);
  refused("OnePlaneOf4Bits", {.bitsPerPixel = 4}, PcxResult::NotUsable);
  refused("EncodingZero", {.encoding = 0}, PcxResult::NotUsable);
  refused("NotAPcxFile", {.manufacturer = 11}, PcxResult::NotUsable);
  // The size is 0 and the vector's data pointer may be null.
  cases.push_back({.name = "EmptyBlock",
                   .file = {},
                   .result = PcxResult::NotUsable,
                   .palette = PaletteGoes::Nowhere});
  // The four bytes present are all acceptable values, so the refusal must come from the missing
  // rest of the header.
  cases.push_back({.name = "HeaderCutShort",
                   .file = {10, 5, 1, 8},
                   .result = PcxResult::NotUsable,
                   .palette = PaletteGoes::Nowhere});
  return cases;
}

// Each case starts from a fresh machine in graphics mode, so no screen or register contents carry
// over.
class PcxLoaderTest : public ::testing::TestWithParam<PcxCase> {
 protected:
  void SetUp() override {
    testing::ResetPlatform();
    InitGraphics();
  }
};

TEST_P(PcxLoaderTest, Load) {
  const PcxCase& test = GetParam();
  // The loader takes a 16-bit size, so a case file must stay under 65536 bytes. The largest here,
  // the 300-row picture, has 128 + 4800 + 769 = 5697.
  const auto size = static_cast<std::uint16_t>(test.file.size());
  Palette paletteOut{};
  PcxResult result = PcxResult::NotUsable;
  Palette* out = test.paletteOut ? &paletteOut : nullptr;
  // LoadPcx decodes the block LoadPcxFromMemory named last; name it first, then start afresh.
  if (test.target != Target::VirtualScreen) LoadPcxFromMemory(test.file.data(), size, out, &result);
  // With a null target this still points at the virtual screen, which is then checked for being
  // untouched.
  std::uint8_t* target = test.target == Target::VisibleScreen ? VisibleScreen : VirtualScreen;
  // The fills must follow the naming call above, which has already drawn its own picture and set
  // the palette.
  std::fill_n(VirtualScreen, kFrameBufferBytes, kUntouched);
  std::fill_n(VisibleScreen, kFrameBufferBytes, kUntouched);
  // Delivered components are at most 63, so 0xDD cannot be mistaken for one.
  paletteOut.fill(0xDD);
  const Palette untouchedOut = paletteOut;
  const Palette untouchedDac = pc.dac;
  // Overwrites the result of the naming call, which would otherwise pass for the result of the
  // load under test.
  result = static_cast<PcxResult>(0x77);

  if (test.target == Target::VirtualScreen)
    LoadPcxFromMemory(test.file.data(), size, out, &result);
  else
    LoadPcx(test.target == Target::None ? nullptr : target, out, &result);

  EXPECT_EQ(result, test.result);
  // Rows the case doesn't list must hold the fill in all 320 pixels. The assertion ends the test
  // at the first wrong row instead of reporting up to 200.
  for (int row = 0; row < kScreenHeight; ++row) {
    const auto found = test.rows.find(row);
    const Row expected = found != test.rows.end() ? found->second : Row(320, kUntouched);
    const Row actual(target + row * kScreenWidth, target + (row + 1) * kScreenWidth);
    ASSERT_EQ(actual, expected) << "row " << row;
  }
  if (target != VisibleScreen) {
    EXPECT_EQ(std::count(VisibleScreen, VisibleScreen + kFrameBufferBytes, kUntouched),
              static_cast<std::ptrdiff_t>(kFrameBufferBytes));
  }
  EXPECT_EQ(paletteOut, test.palette == PaletteGoes::ToPaletteOut ? test.delivered : untouchedOut);
  EXPECT_EQ(pc.dac, test.palette == PaletteGoes::ToDac ? test.delivered : untouchedDac);
}

// The case name becomes part of the test name, so it must be unique and made of letters and
// digits.
INSTANTIATE_TEST_SUITE_P(Pictures, PcxLoaderTest, ::testing::ValuesIn(Cases()),
                         [](const auto& param) { return std::string(param.param.name); });

// Whatever the bytes, the loader stays inside its source block and the target.
TEST(PcxLoaderNoiseTest, ArbitraryBytesNeverReachOutside) {
  testing::ResetPlatform();
  InitGraphics();
  // A fixed seed gives the same 200 files on every run.
  std::uint32_t seed = 12345;
  auto next = [&seed] { return seed = seed * 1664525u + 1013904223u; };
  for (int trial = 0; trial < 200; ++trial) {
    Bytes file(static_cast<std::size_t>(next() % 9000));
    // Takes the top byte because the low bits of a generator modulo 2^32 repeat after short
    // periods.
    for (std::uint8_t& byte : file) byte = static_cast<std::uint8_t>(next() >> 24);
    if (file.size() >= 128 && trial % 2 == 0) {
      // Mostly a header the loader takes, so that the decoding is exercised.
      file[0] = 10, file[2] = 1, file[3] = 8, file[65] = 1;
    }
    PcxResult result{};
    Palette palette{};
    LoadPcxFromMemory(file.data(), static_cast<std::uint16_t>(file.size()), &palette, &result);
    // For noise either outcome is acceptable; the result just has to be one of the three named
    // values.
    EXPECT_TRUE(result == PcxResult::Loaded || result == PcxResult::NotUsable ||
                result == PcxResult::NotTwoFiftySixColours);
  }
}

}  // namespace
}  // namespace zdn
