// SPDX-License-Identifier: MIT
// The picture as a sixel or kitty image: placed where the picture goes, sent again only when
// the picture changes, and gone once the text page is back.
#include <gtest/gtest.h>
#include <zlib.h>

#include <string>
#include <string_view>

#include "displays/terminal/terminal_frame.h"
#include "emulated_terminal.h"
#include "program/effects/palette_fade.h"

namespace zdn {
namespace {

using testing::EmulatedTerminal;

// 100 x 30 cells of 8 x 16 pixels.
constexpr TerminalSize kSize{100, 30, 800, 480};
constexpr ColourDepth kDepth = ColourDepth::TrueColour;

Machine PictureMachine() {
  Machine machine;
  machine.mode = VideoMode::Graphics;
  machine.dac = StandardGraphicsPalette();
  for (std::size_t at = 0; at < machine.frameBuffer.size(); ++at)
    machine.frameBuffer[at] = static_cast<std::uint8_t>((at / kScreenWidth / 8 + at % 37) % 64);
  return machine;
}

void ShowTextPage(Machine& machine) {
  machine.mode = VideoMode::Text;
  machine.dac = StandardTextPalette();
  for (std::size_t at = 0; at < kTextPageBytes; at += 2) {
    machine.textPage[at] = static_cast<std::uint8_t>('A' + at / 2 % 26);
    machine.textPage[at + 1] = static_cast<std::uint8_t>(at / 2 % 127 + 1);
  }
  machine.cursor = {-1, -1};
}

// One step of the fade to black, as the program takes it; whether it changed anything.
bool FadeStep(Palette& dac) {
  const Palette before = dac;
  StepTowardTarget(dac, Palette{}, 0, 255);
  return dac != before;
}

std::string Decode64(std::string_view text) {
  std::string bytes;
  std::uint32_t bits = 0;
  int count = 0;
  for (char c : text) {
    int value = -1;
    if (c >= 'A' && c <= 'Z') value = c - 'A';
    if (c >= 'a' && c <= 'z') value = c - 'a' + 26;
    if (c >= '0' && c <= '9') value = c - '0' + 52;
    if (c == '+') value = 62;
    if (c == '/') value = 63;
    if (value < 0) continue;
    bits = (bits << 6) | static_cast<std::uint32_t>(value);
    if ((count += 6) >= 8) {
      count -= 8;
      bytes += static_cast<char>((bits >> count) & 0xFF);
    }
  }
  return bytes;
}

// The pixels a kitty image carries, from its chunks, checking how they are cut.
std::string KittyPixels(std::string_view frame) {
  std::string payload;
  for (std::size_t at = frame.find("\x1b_G"); at != std::string_view::npos;
       at = frame.find("\x1b_G", at + 1)) {
    const std::size_t data = frame.find(';', at), end = frame.find("\x1b\\", at);
    if (data == std::string_view::npos || end == std::string_view::npos) return {};
    const std::string_view control = frame.substr(at + 3, data - at - 3);
    const std::string_view chunk = frame.substr(data + 1, end - data - 1);
    EXPECT_LE(chunk.size(), 4096u);
    payload += chunk;
    if (control.find("m=0") != std::string_view::npos) break;
    EXPECT_EQ(chunk.size() % 4, 0u) << "only the last chunk may end a base64 quantum early";
  }
  const std::string packed = Decode64(payload);
  std::string pixels(kFrameBufferBytes * 3, '\0');
  uLongf size = pixels.size();
  if (uncompress(reinterpret_cast<Bytef*>(pixels.data()), &size,
                 reinterpret_cast<const Bytef*>(packed.data()), packed.size()) != Z_OK ||
      size != pixels.size())
    return {};
  return pixels;
}

// libvterm prints what an APC string carries: take kitty's commands out, as a terminal that
// knows them consumes them.
std::string WithoutKittyCommands(std::string bytes) {
  for (std::size_t at; (at = bytes.find("\x1b_G")) != std::string::npos;)
    bytes.erase(at, bytes.find("\x1b\\", at) + 2 - at);
  return bytes;
}

struct ImageCase {
  ImageKind kind;
  const char* name;
  // Where the image goes, and how it begins.
  const char* placement;
  const char* start;
  const char* shape;  // the size it is drawn at (sixels: whole bands of 6 pixels)
  CellArea area;
  friend void PrintTo(const ImageCase& c, std::ostream* out) { *out << c.name; }
};

class PictureImageTest : public ::testing::TestWithParam<ImageCase> {};

TEST_P(PictureImageTest, DrawnWhereThePictureGoesOnlyWhenItChangesAndGoneAfterwards) {
  const ImageCase& test = GetParam();
  ASSERT_EQ(PictureArea(kSize, test.kind == ImageKind::Sixel), test.area);
  FrameComposer composer(kDepth, test.kind);
  Machine machine = PictureMachine();
  std::string first;
  composer.Compose(machine, kSize, true, true, first);
  const std::size_t image = first.find(std::string(test.placement) + test.start);
  ASSERT_NE(image, std::string::npos) << "the image at the picture's top left cell";
  EXPECT_NE(first.find(test.shape, image), std::string::npos);
  EXPECT_TRUE(first.ends_with("\x1b\\")) << "the image ends the frame, closed";
  if (test.kind == ImageKind::Kitty) {
    PictureRgb rgb{};
    RenderPicture(machine, rgb);
    EXPECT_EQ(KittyPixels(std::string_view(first).substr(image)),
              std::string(rgb.begin(), rgb.end()))
        << "the machine's pixels through the live DAC";
  }
  std::string again;
  composer.Compose(machine, kSize, true, true, again);
  EXPECT_EQ(again, "") << "an unchanged frame sends nothing";

  // A step of a fade: a whole new image, in the same place.
  ASSERT_TRUE(FadeStep(machine.dac));
  std::string faded;
  composer.Compose(machine, kSize, true, true, faded);
  EXPECT_NE(faded.find(std::string(test.placement) + test.start), std::string::npos);

  // The text page again: a kitty image is deleted, and every cell the image covered is
  // written, so that none of its pixels stay (a sixel's lie in the cells themselves).
  EmulatedTerminal terminal(kSize.columns, kSize.rows);
  terminal.Apply(WithoutKittyCommands(first + faded));
  for (int row = test.area.top; row < test.area.top + test.area.rows; ++row)
    terminal.Apply("\x1b[" + std::to_string(row + 1) + ";" + std::to_string(test.area.left + 1) +
                   "H\x1b[45m" + std::string(static_cast<std::size_t>(test.area.columns), '#'));
  ShowTextPage(machine);
  std::string text;
  composer.Compose(machine, kSize, true, true, text);
  EXPECT_EQ(text.find("\x1bP"), std::string::npos);
  if (test.kind == ImageKind::Kitty)
    EXPECT_TRUE(text.starts_with("\x1b_Ga=d,d=I,i=1,q=2\x1b\\")) << "deleted before the text";
  else
    EXPECT_EQ(text.find("\x1b_G"), std::string::npos);
  terminal.Apply(WithoutKittyCommands(text));
  CellGrid meant(kSize.columns, kSize.rows, BorderCell(machine, kDepth));
  DrawPage(machine, TerminalPageColours(machine.dac, kDepth), true, TextPageArea(kSize), meant);
  EXPECT_EQ(terminal.Differences(meant, {}, kDepth), "");
  std::string still;
  composer.Compose(machine, kSize, true, true, still);
  EXPECT_EQ(still, "");
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, PictureImageTest,
    ::testing::Values(
        // The whole height: the cursor stays where it is.
        ImageCase{ImageKind::Kitty, "Kitty", "\x1b[1;11H", "\x1b_Ga=T,i=1,f=24,",
                  "s=320,v=200,o=z,c=80,r=30,C=1,", CellArea{10, 0, 80, 30}},
        // The bottom row stays free: the cursor goes below a sixel image.
        ImageCase{ImageKind::Sixel, "Sixel", "\x1b[1;12H", "\x1bP", "\"1;1;616;462",
                  CellArea{11, 0, 77, 29}}),
    [](const ::testing::TestParamInfo<ImageCase>& param) { return param.param.name; });

TEST(PictureChoiceTest, TheFirstTextPageAfterThePictureBeginsWithAClearedScreen) {
  for (ImageKind kind : {ImageKind::None, ImageKind::Sixel, ImageKind::Kitty}) {
    FrameComposer composer(kDepth, kind);
    Machine machine = PictureMachine();
    std::string picture, text, next;
    composer.Compose(machine, kSize, true, false, picture);
    ShowTextPage(machine);
    composer.Compose(machine, kSize, true, false, text);
    const std::size_t clear = text.find("\x1b[0m\x1b[2J");
    ASSERT_NE(clear, std::string::npos) << static_cast<int>(kind);
    // Before any cell: only the image's removal may come first.
    const std::string before = text.substr(0, clear);
    EXPECT_TRUE(before.empty() || (kind == ImageKind::Kitty && before.starts_with("\x1b_G")))
        << before;
    machine.textPage[0] = 'Z';
    composer.Compose(machine, kSize, true, false, next);
    EXPECT_EQ(next.find("\x1b[2J"), std::string::npos) << "text after text: only what changed";
  }
}

TEST(PictureChoiceTest, SymbolsWhereThereIsNoImageOrNoPixelSize) {
  const TerminalSize noPixels{100, 30, 0, 0};
  for (auto [kind, size] :
       {std::pair{ImageKind::None, kSize}, std::pair{ImageKind::Kitty, noPixels},
        std::pair{ImageKind::Sixel, noPixels}}) {
    FrameComposer composer(kDepth, kind);
    std::string frame;
    composer.Compose(PictureMachine(), size, true, true, frame);
    EXPECT_EQ(frame.find("\x1b_G"), std::string::npos);
    EXPECT_EQ(frame.find("\x1bP"), std::string::npos);
    EXPECT_NE(frame.find("\xe2\x96"), std::string::npos) << "block symbols (U+2580 to U+259F)";
  }
}

TEST(PictureChoiceTest, KittyFirstAndNeverThroughTmux) {
  struct Case {
    bool kitty, sixel, insideTmux;
    ImageKind expected;
  };
  for (const Case& c :
       {Case{true, true, false, ImageKind::Kitty}, Case{false, true, false, ImageKind::Sixel},
        Case{false, false, false, ImageKind::None},
        // tmux's own answers: it draws sixels itself, never kitty images.
        Case{true, false, true, ImageKind::None}, Case{true, true, true, ImageKind::Sixel}}) {
    FarEnd features;
    features.kittyGraphics = c.kitty;
    features.sixel = c.sixel;
    EXPECT_EQ(ChooseImageKind(features, c.insideTmux), c.expected)
        << c.kitty << c.sixel << c.insideTmux;
  }
}

}  // namespace
}  // namespace zdn
