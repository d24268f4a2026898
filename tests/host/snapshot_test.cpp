// SPDX-License-Identifier: MIT
#include "host/snapshot.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "displays/render/png_file.h"
#include "displays/render/renderer.h"
#include "support/run_zdnapp.h"

namespace zdn {
namespace {

// Compares the PNG that WriteSnapshot leaves on disk with the renderer's picture of the same
// machine, and checks the error text when a PNG cannot be written. SetUp fills the text page and
// frame buffer with uneven patterns, so that the comparison covers more than a blank screen.
class SnapshotPngTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = testing::FreshFolder();
    // A cell is a character byte, then its attribute. The two advance at different rates: offset
    // 14 holds character 7 and attribute 2.
    for (std::size_t cell = 0; cell < kTextPageBytes; cell += 2) {
      machine_.textPage[cell] = static_cast<std::uint8_t>(cell / 2);
      machine_.textPage[cell + 1] = static_cast<std::uint8_t>(cell / 7);
    }
    machine_.dac[3 * 20] = 63;  // brown made pink
    machine_.cursor = {12, 7};
    for (std::size_t i = 0; i < kFrameBufferBytes; ++i)
      machine_.frameBuffer[i] = static_cast<std::uint8_t>(i * 13 / 7);
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }

  std::filesystem::path folder_;
  Machine machine_;
};

TEST_F(SnapshotPngTest, HoldsTheRenderersPictureInBothModes) {
  for (const VideoMode mode : {VideoMode::Text, VideoMode::Graphics}) {
    machine_.mode = mode;
    const HostError error = WriteSnapshot(folder_, "shot", machine_, 0x07);
    ASSERT_FALSE(error) << error.message;
    const std::optional<Picture> png = ReadPng(folder_ / "shot.png");
    ASSERT_TRUE(png.has_value());
    const Picture rendered = RenderMachine(machine_);
    // 80 columns of 9 dots make 720. The width is checked apart from the renderer, which could
    // otherwise be wrong on both sides.
    EXPECT_EQ(png->width, mode == VideoMode::Text ? 720 : 320);
    EXPECT_TRUE(*png == rendered);
  }
}

TEST_F(SnapshotPngTest, ReportsAPictureThatCannotBeWritten) {
  Picture picture;
  picture.Resize(4, 4);
  EXPECT_NE(WritePng(folder_ / "missing" / "x.png", picture).find("cannot write"),
            std::string::npos);
}

}  // namespace
}  // namespace zdn
