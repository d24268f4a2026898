// SPDX-License-Identifier: MIT
#include "displays/recorder/recording_frames.h"

#include <gif_lib.h>
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "displays/recorder/gif_recorder.h"
#include "machine/hardware/machine.h"
#include "machine/hardware/vga_kit.h"
#include "machine/seam/frame_hook.h"
#include "support/platform_fixture.h"

namespace zdn {
namespace {

constexpr int kWidth = 16, kHeight = 8;

// A GIF's frames as giflib reads them back: box and delay of each.
struct ReadFrame {
  Box box;
  int delay;
};

std::vector<ReadFrame> ReadFrames(const std::string& bytes) {
  struct Source {
    const std::string& bytes;
    std::size_t at = 0;
  } source{bytes};
  auto read = [](GifFileType* gif, GifByteType* into, int length) -> int {
    auto* from = static_cast<Source*>(gif->UserData);
    const std::size_t n = std::min<std::size_t>(length, from->bytes.size() - from->at);
    std::memcpy(into, from->bytes.data() + from->at, n);
    from->at += n;
    return static_cast<int>(n);
  };
  int error = 0;
  GifFileType* gif = DGifOpen(&source, read, &error);
  std::vector<ReadFrame> frames;
  if (gif == nullptr || DGifSlurp(gif) != GIF_OK) {
    ADD_FAILURE() << "giflib cannot read the GIF back";
  } else {
    for (int i = 0; i < gif->ImageCount; ++i) {
      GraphicsControlBlock control{};
      DGifSavedExtensionToGCB(gif, i, &control);
      const GifImageDesc& d = gif->SavedImages[i].ImageDesc;
      frames.push_back({{d.Left, d.Top, d.Width, d.Height}, control.DelayTime});
    }
  }
  if (gif != nullptr) DGifCloseFile(gif, &error);
  return frames;
}

// Pictures of one colour each, shown at the given moments, the last until `end`.
std::vector<ReadFrame> Record(const std::vector<std::pair<MachineTime, PackedRgb>>& pictures,
                              MachineTime end) {
  GifStream stream(kWidth, kHeight, 0, 1 << 20);
  RecordingFrames frames(stream, kWidth, kHeight);
  for (const auto& [moment, colour] : pictures) {
    Picture& screen = frames.NextPicture(moment, {0, 0, kWidth, kHeight});
    std::fill(screen.pixels.begin(), screen.pixels.end(), colour);
  }
  frames.End(end);
  return ReadFrames(stream.Finish());
}

TEST(RecordingFramesTest, AChangeAtEveryVgaFrameKeepsTheWholeExactInFramesOfTwoHundredthsOrMore) {
  // A new colour at each of 70 frames, 14.27 ms apart: a delay of 1.43 hundredths each would
  // play at 10 in a browser, so two pictures go into one frame where one would last under 2.
  std::vector<std::pair<MachineTime, PackedRgb>> pictures;
  for (int frame = 1; frame <= 70; ++frame)
    pictures.emplace_back(FrameStart(frame), static_cast<PackedRgb>(frame));
  const std::vector<ReadFrame> frames = Record(pictures, FrameStart(71));
  int total = 0;
  for (const ReadFrame& frame : frames) {
    EXPECT_TRUE(frame.delay == 2 || frame.delay == 3) << frame.delay;
    total += frame.delay;
  }
  // 70 frames from frame 1 to frame 71: 998.8 ms.
  EXPECT_EQ(total, 100);
  EXPECT_GE(frames.size(), 33u);
  EXPECT_LE(frames.size(), 50u);
}

TEST(RecordingFramesTest, APictureThatComesBackAddsNoFrame) {
  // Red, a blue that lasts one VGA frame and gives way to red again, then green. From frame 1
  // on, frames 3, 4, 140 and 210 begin 2.85, 4.28, 198.33 and 298.20 hundredths later: the
  // blue would show for 1 hundredth.
  const std::vector<ReadFrame> frames = Record({{FrameStart(1), 0xFF0000},
                                                {FrameStart(3), 0x0000FF},
                                                {FrameStart(4), 0xFF0000},
                                                {FrameStart(140), 0x00FF00}},
                                               FrameStart(210));
  ASSERT_EQ(frames.size(), 2u);
  EXPECT_EQ(frames[0].delay, 198);
  EXPECT_EQ(frames[1].delay, 100);
}

TEST(RecordingFramesTest, AFrameHoldsOnlyTheBoxOfDotsThatChangeTheOthersTransparent) {
  Picture before, after;
  before.Resize(kWidth, kHeight);
  after = before;
  after.Row(2)[3] = 0xFFFFFF;
  after.Row(5)[9] = 0x123456;
  ASSERT_FALSE(MakeFrame(&before, before, {0, 0, kWidth, kHeight}));
  const std::optional<GifFrame> frame = MakeFrame(&before, after, {0, 0, kWidth, kHeight});
  ASSERT_TRUE(frame);
  EXPECT_EQ(frame->box, (Box{3, 2, 7, 4}));
  ASSERT_EQ(frame->colours.size(), 3u);  // the two colours, then the transparent one
  EXPECT_EQ(frame->transparent, 2);
  EXPECT_EQ(frame->colours[0], (Rgb{255, 255, 255}));
  EXPECT_EQ(frame->colours[1], (Rgb{0x12, 0x34, 0x56}));
  for (std::size_t i = 0; i < frame->indexes.size(); ++i) {
    const std::uint8_t expected = i == 0 ? 0 : i == frame->indexes.size() - 1 ? 1 : 2;
    EXPECT_EQ(frame->indexes[i], expected) << i;
  }
}

// Counts what the clock tells its hook.
struct CountingHook final : FrameHook {
  std::vector<std::pair<MachineTime, MachineTime>> calls;
  void FramesBegan(MachineTime from, MachineTime to) override { calls.emplace_back(from, to); }
};

TEST(FrameHookTest, TheClockTellsOfEveryFrameThatBeginsAsItMovesOn) {
  testing::ResetPlatform();
  CountingHook hook;
  pc.clock.SetFrameHook(&hook);
  WaitUntil(1);  // frame 0 began at 0
  hook.calls.clear();
  WaitUntil(FrameStart(1) - 1);  // no frame begins
  WaitUntil(FrameStart(1));      // frame 1 begins at the end of the wait: not yet shown
  EXPECT_TRUE(hook.calls.empty());
  WaitUntil(FrameStart(1) + 1);  // what was written at frame 1's start shows in it
  WaitUntil(FrameStart(500));    // one wait across many frames: one call
  ASSERT_EQ(hook.calls.size(), 2u);
  EXPECT_EQ(hook.calls[0], std::make_pair(FrameStart(1), FrameStart(1) + 1));
  EXPECT_EQ(hook.calls[1], std::make_pair(FrameStart(1) + 1, FrameStart(500)));
  // A machine switched on afresh keeps its hook, as it keeps its display.
  ResetMachine();
  WaitUntil(FrameStart(2));
  EXPECT_EQ(hook.calls.size(), 3u);
  pc.clock.SetFrameHook(nullptr);
}

TEST(GifRecorderTest, ARecordingPastItsLimitFailsAndSaysSo) {
  testing::ResetPlatform();
  GifRecorder recorder(pc, 4096);
  pc.clock.SetFrameHook(&recorder);
  // Changing noise in mode 13h, one picture a frame, far more than 4 KiB of it.
  SetMode13h();
  std::uint32_t noise = 1;
  for (int frame = 1; frame < 100; ++frame) {
    for (std::uint8_t& pixel : pc.frameBuffer)
      pixel = static_cast<std::uint8_t>((noise = noise * 1103515245u + 12345u) >> 24);
    WaitUntil(FrameStart(frame) + 1);
  }
  pc.clock.SetFrameHook(nullptr);
  EXPECT_TRUE(recorder.Finish(pc.clock.Now()).empty());
  EXPECT_EQ(recorder.Error(), "the recording grew past 4096 bytes");
}

}  // namespace
}  // namespace zdn
