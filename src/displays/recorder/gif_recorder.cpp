// SPDX-License-Identifier: MIT
#include "displays/recorder/gif_recorder.h"

#include <algorithm>

#include "displays/render/renderer.h"
#include "machine/dos/console.h"

namespace zdn {
namespace {

// A text dot is 4/720 of the width across and 3/400 of the height down at 4:3: 0.74 as wide as
// high, which GIF writes as (0.74 * 64) - 15.
constexpr std::uint8_t kTextDotAspect = 32;

static_assert(kRecordingWidth == 9 * kScreenWidth / 4 && kRecordingHeight == 2 * kScreenHeight);

// The first screen column that shows graphics column `x`.
constexpr int ScreenColumn(int x) {
  return (9 * x + 3) / 4;
}
constexpr int GraphicsColumn(int screenColumn) {
  return 4 * screenColumn / 9;
}
static_assert(GraphicsColumn(ScreenColumn(1)) == 1 && GraphicsColumn(ScreenColumn(1) - 1) == 0);

// The dots of the screen that show a box of mode 13h's pixels.
Box OnScreen(Box pixels) {
  const int left = ScreenColumn(pixels.x);
  return {left, 2 * pixels.y, ScreenColumn(pixels.x + pixels.width) - left, 2 * pixels.height};
}

// Mode 13h's picture drawn into the dots `onScreen` of the screen.
void DrawGraphics(const Picture& graphics, Box onScreen, Picture& screen) {
  for (int y = onScreen.y; y < onScreen.y + onScreen.height; ++y) {
    const PackedRgb* from = graphics.Row(y / 2);
    PackedRgb* to = screen.Row(y);
    for (int x = onScreen.x; x < onScreen.x + onScreen.width; ++x) to[x] = from[GraphicsColumn(x)];
  }
}

void DrawText(const Picture& text, Box box, Picture& screen) {
  for (int y = box.y; y < box.y + box.height; ++y)
    std::copy_n(text.Row(y) + box.x, box.width, screen.Row(y) + box.x);
}

}  // namespace

GifRecorder::GifRecorder(const Machine& machine, std::size_t limit)
    : machine_(machine),
      stream_(kRecordingWidth, kRecordingHeight, kTextDotAspect, limit),
      frames_(stream_, kRecordingWidth, kRecordingHeight) {}

void GifRecorder::FramesBegan(MachineTime from, MachineTime to) {
  // Before the console starts the banner is on the host's own screen, not the machine's.
  if (!ConsoleStarted() || stream_.Failed()) return;
  MachineTime moment = FrameStart(FirstFrameFrom(from));
  Look(moment);
  // While nothing runs, only blinking changes the picture.
  while (shown_.Blinking() && !stream_.Failed()) {
    moment = NextBlinkChange(moment);
    if (moment >= to) break;
    Look(moment);
  }
}

void GifRecorder::Look(MachineTime moment) {
  const std::optional<Box> changed = shown_.Changes(machine_, moment);
  if (!changed) return;
  RenderMachine(machine_, rendered_, *changed, moment);
  shown_.Remember(machine_, moment);
  if (machine_.mode == VideoMode::Graphics) {
    const Box onScreen = OnScreen(*changed);
    DrawGraphics(rendered_, onScreen, frames_.NextPicture(moment, onScreen));
  } else {
    DrawText(rendered_, *changed, frames_.NextPicture(moment, *changed));
  }
}

std::string GifRecorder::Finish(MachineTime end) {
  // What the program wrote last shows from the next frame that begins.
  const MachineTime lastFrame = FrameStart(FirstFrameFrom(end));
  if (ConsoleStarted() && !stream_.Failed()) Look(lastFrame);
  frames_.End(lastFrame);
  return stream_.Finish();
}

}  // namespace zdn
