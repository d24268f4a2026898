// SPDX-License-Identifier: MIT
// The closing screen: a double frame of half blocks and shaded bands around the box that tells
// the applicant where to send the application file. This drawing is the page's one source: the
// build draws it and puts it into the program.
#include <array>
#include <string>
#include <string_view>

#include "program/questionnaire/application_address.h"
#include "screen_drawing.h"

namespace zdn::drawing {
namespace {

struct Look {
  std::uint8_t character;
  std::uint8_t foreground;
  std::uint8_t background;
  std::uint8_t Attr() const { return Attribute(foreground, background); }
};

// From the dark to the light. The upper band is lit, in light grey and white; the lower band
// and the left side lie in the shade, in dark grey; the right side runs from the one to the
// other.
constexpr std::array<Look, 7> kLitRamp = {{
    {kMediumShade, kLightGrey, kBlack},
    {kDarkShade, kLightGrey, kBlack},
    {kFullBlock, kLightGrey, kBlack},
    {kLightShade, kWhite, kLightGrey},
    {kMediumShade, kWhite, kLightGrey},
    {kDarkShade, kWhite, kLightGrey},
    {kFullBlock, kWhite, kBlack},
}};

constexpr std::array<Look, 12> kFullRamp = {{
    {kLightShade, kDarkGrey, kBlack},
    {kMediumShade, kDarkGrey, kBlack},
    {kDarkShade, kDarkGrey, kBlack},
    {kFullBlock, kDarkGrey, kBlack},
    {kDarkShade, kDarkGrey, kLightGrey},
    {kMediumShade, kDarkGrey, kLightGrey},
    {kLightShade, kDarkGrey, kLightGrey},
    {kFullBlock, kLightGrey, kBlack},
    {kLightShade, kWhite, kLightGrey},
    {kMediumShade, kWhite, kLightGrey},
    {kDarkShade, kWhite, kLightGrey},
    {kFullBlock, kWhite, kBlack},
}};

constexpr int kLeft = 1, kRight = 80;
constexpr int kOuterTop = 4, kOuterBottom = 19;
constexpr int kInnerTop = 6, kInnerBottom = 17, kInnerLeft = 4, kInnerRight = 77;

// A point on a ramp, `level` from 0 (its first look) to 1 (its last), dithered so that
// neighbouring cells mix two looks where the level falls between them.
template <std::size_t N>
Look OnRamp(const std::array<Look, N>& ramp, double level, int dither) {
  constexpr std::array<double, 4> kThreshold = {0.125, 0.625, 0.375, 0.875};
  const double position = level * static_cast<double>(N - 1);
  auto step = static_cast<std::size_t>(position);
  if (step + 1 < N &&
      position - static_cast<double>(step) > kThreshold[static_cast<std::size_t>(dither % 4)])
    ++step;
  return ramp[step];
}

void PutLook(Canvas& canvas, int column, int row, Look look) {
  canvas.Put(column, row, look.character, look.Attr());
}

template <std::size_t N>
void Band(Canvas& canvas, int row, int first, int last, const std::array<Look, N>& ramp,
          double from, double to) {
  for (int column = first; column <= last; ++column) {
    const double t = static_cast<double>(column - first) / (last - first);
    PutLook(canvas, column, row, OnRamp(ramp, from + (to - from) * t, column));
  }
}

void DrawFrame(Canvas& canvas) {
  canvas.Fill(2, 79, kOuterTop, kLowerHalf, Attribute(kWhite));
  canvas.Fill(2, 78, kOuterBottom, kUpperHalf, Attribute(kDarkGrey));
  for (int row = kOuterTop + 1; row < kOuterBottom; ++row) {
    canvas.Put(kLeft, row, kRightHalf, Attribute(kDarkGrey));
    canvas.Put(kRight, row, kLeftHalf, Attribute(kWhite));
  }
  Band(canvas, kOuterTop + 1, 2, 79, kLitRamp, 0.0, 1.0);
  Band(canvas, kOuterBottom - 1, 2, 79, kFullRamp, 0.0, 0.55);
  for (int row = kInnerTop; row <= kInnerBottom; ++row) {
    const double t = static_cast<double>(row - kInnerTop) / (kInnerBottom - kInnerTop);
    PutLook(canvas, 2, row, OnRamp(kFullRamp, 0.2 - 0.2 * t, row));
    PutLook(canvas, 3, row, OnRamp(kFullRamp, 0.15 - 0.15 * t, row + 2));
    PutLook(canvas, 78, row, OnRamp(kFullRamp, 0.9 - 0.3 * t, row + 2));
    PutLook(canvas, 79, row, OnRamp(kFullRamp, 1.0 - 0.45 * t, row));
  }
  // The inner box lies sunk into the frame: dark above and on the left, lit below and right.
  canvas.Fill(kInnerLeft + 1, kInnerRight - 1, kInnerTop, kUpperHalf, Attribute(kDarkGrey));
  canvas.Put(kInnerLeft, kInnerTop, kFullBlock, Attribute(kDarkGrey));
  canvas.Put(kInnerRight, kInnerTop, kFullBlock, Attribute(kDarkGrey));
  for (int row = kInnerTop + 1; row < kInnerBottom; ++row) {
    canvas.Put(kInnerLeft, row, kLeftHalf, Attribute(kDarkGrey));
    canvas.Put(kInnerRight, row, kRightHalf, Attribute(kWhite));
    canvas.Fill(kInnerLeft + 1, kInnerRight - 1, row, ' ', Attribute(kWhite));
  }
  canvas.Fill(kInnerLeft + 1, 77, kInnerBottom, kLowerHalf, Attribute(kWhite));
  canvas.Put(kInnerLeft, kInnerBottom, kFullBlock, Attribute(kDarkGrey));
  canvas.Put(78, kInnerBottom, kFullBlock, Attribute(kWhite));
}

// White text whose first three letters come up out of the dark in green.
void GreenLeadText(Canvas& canvas, int column, int row, std::string_view text) {
  canvas.Text(column, row, text, Attribute(kWhite));
  canvas.Colour(column, column, row, Attribute(kDarkGrey));
  canvas.Colour(column + 1, column + 1, row, Attribute(kGreen));
  canvas.Colour(column + 2, column + 2, row, Attribute(kLightGreen));
}

// The page lists the members the application file's last line names, in the order this list
// has always had them: the file's first, third, second and fourth.
constexpr std::array<std::size_t, 4> kListOrder = {0, 2, 1, 3};
static_assert(kListOrder.size() == kRecipients.size());

}  // namespace

Canvas DrawClosingScreen() {
  Canvas canvas(25);
  DrawFrame(canvas);
  // The tag goes over the placeholder "__"; the program finds it on the page.
  GreenLeadText(canvas, 9, 7,
                "Please send the file __" + std::string(kApplicationNameEnding) + " to one of:");
  for (std::size_t i = 0; i < kListOrder.size(); ++i) {
    const int row = 9 + static_cast<int>(i);
    const Recipient& recipient = kRecipients[kListOrder[i]];
    canvas.Put(8, row, kBullet, Attribute(kWhite));
    GreenLeadText(canvas, 10, row, recipient.handle);
    canvas.Text(27, row, recipient.areaCode, Attribute(kWhite));
  }
  canvas.Text(8, 14, "Boards: Glass Orchard (412) 555-0142, Static Harbour (206) 555-0199",
              Attribute(kWhite));
  canvas.Text(8, 15, "Mail:   ShadeNet 77:412/9, Internet zardoni@example.org", Attribute(kWhite));
  canvas.Text(75, 16, "VX", Attribute(kDarkGrey));
  return canvas;
}

}  // namespace zdn::drawing
