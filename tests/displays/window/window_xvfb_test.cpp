// SPDX-License-Identifier: MIT
// One real window on a virtual X server: what it shows must be the renderer's picture of the
// same moment, dot for dot, scaled as the window scales (sharp scaling, at a size that is a
// whole multiple across and at one that is not).
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "displays/render/picture_scaler.h"
#include "displays/render/png_file.h"
#include "displays/render/renderer.h"
#include "displays/window/window.h"
#include "displays/window/window_screen.h"
#include "host/key_script.h"
#include "host/script_player.h"
#include "host/snapshot.h"
#include "machine/dos/console.h"
#include "machine/dos/exit_chain.h"
#include "machine/hardware/vga_kit.h"
#include "support/platform_fixture.h"
#include "support/run_zdnapp.h"
#include "x_screen.h"

// SDL leaves the D-Bus library's global state for the program to free (dbus_shutdown), which
// a program linked with SDL alone cannot; the leak checker of sanitizer builds is told so.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libdbus-1.so\n";
}

namespace zdn {
namespace {

using testing::VirtualXServer;

// The screen takes two whole 640 x 480 units with a window's frame, so the first window is
// 1280 x 960; the text page's 720 dots across go 1.78 times into it, and twice into 1440.
constexpr int kXScreenWidth = 1500, kXScreenHeight = 1100;
constexpr int kWindowWidth = 1280, kWindowHeight = 960;
constexpr int kWholeWidth = 1440, kWholeHeight = 1080;

// Differences between two pictures, with the first one for the failure message.
::testing::AssertionResult SamePicture(const Picture& shown, const Picture& expected) {
  if (shown.width != expected.width || shown.height != expected.height)
    return ::testing::AssertionFailure()
           << "shown " << shown.width << "x" << shown.height << ", expected " << expected.width
           << "x" << expected.height;
  std::size_t differing = 0, first = 0;
  for (std::size_t i = 0; i < shown.pixels.size(); ++i)
    if (shown.pixels[i] != expected.pixels[i] && differing++ == 0) first = i;
  if (differing == 0) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << differing << " dots differ, the first at (" << first % shown.width << ","
         << first / shown.width << "): shown " << std::hex << shown.pixels[first] << ", expected "
         << expected.pixels[first];
}

class WindowXvfbTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    const VirtualXServer::Started started = server_.Start(kXScreenWidth, kXScreenHeight, error);
    if (started == VirtualXServer::Started::NotInstalled) GTEST_SKIP() << "Xvfb is not installed";
    ASSERT_EQ(started, VirtualXServer::Started::Yes) << error;
    ::setenv("DISPLAY", server_.DisplayName().c_str(), 1);
    // A virtual X server has no GPU, so the window draws on its plain X surface, as it does on
    // any machine whose OpenGL the processor emulates. Asking SDL for its software renderer
    // takes that path at once instead of loading the machine's OpenGL library first, whose
    // allocations (kept for the life of the process, and different from one Mesa build to
    // another) the sanitizers' leak checker would count against the test.
    ::setenv("SDL_RENDER_DRIVER", "software", 1);
    ::setenv("SDL_FRAMEBUFFER_ACCELERATION", "0", 1);
    folder_ = testing::FreshFolder();
  }
  void TearDown() override {
    pc.display = nullptr;
    pc.script = nullptr;
  }

  // Lets the window run to the middle of a blink half, so that its last picture is of the
  // half now under way, then compares the screen with the renderer's picture of this moment.
  ::testing::AssertionResult ShowsTheMachine(int width = kWindowWidth, int height = kWindowHeight) {
    const std::int64_t half = FrameAt(pc.clock.Now()) / kBlinkHalfFrames + 2;
    WaitUntil(FrameStart(half * kBlinkHalfFrames + kBlinkHalfFrames / 2));
    const Picture expected = ScalePicture(RenderMachine(pc), width, height);
    ::testing::AssertionResult result = ::testing::AssertionFailure() << "no window";
    // The X server may take a moment to draw the last picture it was sent.
    for (int attempt = 0; attempt < 5 && !result; ++attempt) {
      if (attempt > 0) std::this_thread::sleep_for(std::chrono::milliseconds(100));
      const std::optional<Picture> shown = testing::GrabWindow(server_.DisplayName(), kWindowTitle);
      if (shown) result = SamePicture(*shown, expected);
    }
    return result;
  }

  VirtualXServer server_;
  std::filesystem::path folder_;
};

TEST_F(WindowXvfbTest, ShowsWhatTheRendererDrawsAndEndsAtOnceWhenClosed) {
  testing::ResetPlatform(false);
  pc.clock = MachineClock(ClockKind::Real);
  WindowFailure failure;
  const std::filesystem::path terminal = folder_ / "terminal";
  std::ofstream{terminal};  // stands for the terminal the program was started from
  std::unique_ptr<Display> display = MakeWindowDisplay(failure, {terminal});
  ASSERT_TRUE(display) << failure.message;
  pc.display = display.get();
  KeyScript script = ParseKeyScript("\"Hi there\" Enter snap:typed");
  ASSERT_FALSE(script.error);
  ScriptPlayer player(std::move(script.tokens), [this](const std::string& name) {
    const HostError written = WriteSnapshot(folder_, name, pc, CurrentAttribute());
    ASSERT_FALSE(written) << written.message;
  });
  pc.script = &player;

  // A text page with line graphics, colours through a changed colour register, a blinking
  // character and the cursor after a line typed by the key script.
  StartConsole();
  SetTextMode();
  SetForeground(14);
  SetBackground(1);
  MoveCursor(3, 2);
  WriteText("\xC9\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xBB");
  MoveCursor(3, 3);
  WriteText("\xBA Name:  \xB1\xBA");
  MoveCursor(3, 4);
  WriteText("\xC8\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xBC");
  SetForeground(6);
  SetBackground(0);
  MoveCursor(1, 10);
  WriteText("brown made pink \xDB\xDB");
  pc.dac[3 * 20] = 63, pc.dac[3 * 20 + 1] = 10, pc.dac[3 * 20 + 2] = 40;
  SetForeground(15);
  MoveCursor(60, 20);
  WriteText("blink");
  for (int column = 59; column < 64; ++column) pc.textPage[CellOffset(column, 19) + 1] |= 0x80;
  SetForeground(7);
  MoveCursor(10, 3);
  EXPECT_EQ(ReadLine(20), "Hi there");
  KeyWaiting();  // the script's snapshot is taken at this look for a key
  ASSERT_TRUE(std::filesystem::exists(folder_ / "typed.png"));
  MoveCursor(18, 3);
  EXPECT_TRUE(ShowsTheMachine());
  EXPECT_TRUE(ShowsTheMachine());  // and the other blink half
  ASSERT_TRUE(
      testing::ResizeWindow(server_.DisplayName(), kWindowTitle, kWholeWidth, kWholeHeight));
  EXPECT_TRUE(ShowsTheMachine(kWholeWidth, kWholeHeight));
  ASSERT_TRUE(
      testing::ResizeWindow(server_.DisplayName(), kWindowTitle, kWindowWidth, kWindowHeight));

  // Graphics mode through the colour registers.
  SetMode13h();
  for (int y = 0; y < kScreenHeight; ++y)
    for (int x = 0; x < 320; ++x)
      pc.frameBuffer[static_cast<std::size_t>(y * 320 + x)] = static_cast<std::uint8_t>(x ^ y);
  pc.dac[3 * 7] = 63;
  EXPECT_TRUE(ShowsTheMachine());

  // Closing the window ends the run at once, with Ctrl+Break's status; the last page's rows
  // up to the cursor go to the terminal.
  SetTextMode();
  WriteLine("Coded by: somebody");
  WriteText("  last  ");
  WaitUntil(pc.clock.Now() + Milliseconds(100));
  ASSERT_TRUE(testing::AskWindowToClose(server_.DisplayName(), kWindowTitle));
  int endedWith = -1;
  try {
    pc.display->RunUntil(pc, pc.clock.Now() + Milliseconds(10'000), false);
  } catch (const ProgramTermination& termination) {
    endedWith = termination.exitCode;
  }
  EXPECT_EQ(endedWith, kBreakExitCode);
  display->Stop(pc);
  EXPECT_FALSE(testing::GrabWindow(server_.DisplayName(), kWindowTitle));
  EXPECT_EQ(testing::ReadFileBytes(terminal), "Coded by: somebody\n  last\n");
}

}  // namespace
}  // namespace zdn
