// SPDX-License-Identifier: MIT
// The whole program in a window on a virtual X server, and on a Wayland compositor nested in
// one, as a person at a desktop meets it: closing the window, a Cyrillic layout's Ctrl+C, the
// display going away, and the window staying after the end when started from the desktop.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <thread>

#include "displays/render/picture_scaler.h"
#include "displays/render/png_file.h"
#include "displays/window/window_screen.h"
#include "support/run_zdnapp.h"
#include "support/shell_command.h"
#include "x_screen.h"

namespace zdn {
namespace {

using namespace std::chrono_literals;
using testing::CommandSucceeds;
using testing::Installed;
using testing::VirtualXServer;

// In sanitizer builds, the leak checker is told what the window's libraries keep.
constexpr const char* kKnownLeaks = "print_suppressions=0:suppressions=" ZDN_SOURCE_DIR
                                    "/tests/displays/window/lsan-suppressions.txt";
void KnownLeaks() {
  ::setenv("LSAN_OPTIONS", kKnownLeaks, 1);
}

// A run started from the desktop's menu: no terminal to leave the last page on.
testing::RunOptions FromTheDesktop(std::string keyScript = {}) {
  testing::RunOptions options;
  options.display = "window";
  options.keyScript = std::move(keyScript);
  options.environment["LSAN_OPTIONS"] = kKnownLeaks;
  options.inChild = [] { ::setsid(); };
  return options;
}

class WindowRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    const VirtualXServer::Started started = server_.Start(1500, 1100, error);
    if (started == VirtualXServer::Started::NotInstalled) GTEST_SKIP() << "Xvfb is not installed";
    ASSERT_EQ(started, VirtualXServer::Started::Yes) << error;
    ::setenv("DISPLAY", server_.DisplayName().c_str(), 1);
    ::unsetenv("WAYLAND_DISPLAY");
  }

  // A run a failed test left going is ended, by a close or else by taking its display away.
  void TearDown() override {
    if (!run_.valid() || run_.wait_for(0s) == std::future_status::ready) return;
    testing::AskWindowToClose(server_.DisplayName(), kWindowTitle);
    if (run_.wait_for(5s) != std::future_status::ready) server_.Kill();
    run_.wait();
  }

  // Starts the program; it runs on while the test acts on its window.
  std::future<testing::RunResult>& Start(const testing::RunOptions& options) {
    run_ = std::async(std::launch::async, [options] { return testing::RunZdnapp(options); });
    return run_;
  }

  // Takes the X server away from the run under way, which then ends with the lost display's line
  // and status; `result` is how it ended.
  void LoseTheXServer(testing::RunResult& result) {
    const std::string name = server_.DisplayName();
    server_.Kill();
    ASSERT_EQ(run_.wait_for(30s), std::future_status::ready);
    result = run_.get();
    EXPECT_EQ(result.exitCode, 248);
    EXPECT_EQ(result.standardError, "zdnapp: lost the connection to the X display " + name + "\n");
  }

  // Generous: a sanitizer build on a loaded machine of two cores can take many seconds to open
  // its window, and waiting costs nothing once it is there.
  bool WindowAppears() {
    return WithinAMinute([&] { return testing::HasWindow(server_.DisplayName(), kWindowTitle); });
  }
  // Whether `happened` comes true within `limit` (two minutes unless told), asked again and
  // again.
  static bool WithinAMinute(const std::function<bool()>& happened,
                            std::chrono::steady_clock::duration limit = 120s) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!happened()) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      std::this_thread::sleep_for(20ms);
    }
    return true;
  }

  std::string Xdotool(const std::string& actions) {
    return "DISPLAY=" + server_.DisplayName() + " xdotool search --sync --name '" + kWindowTitle +
           "' windowfocus " + actions;
  }

  // Weston on the virtual X server: the program's window inside Weston's is found on the X
  // server's screen, dot for dot, after the curtain has drawn it line by line; then Weston goes
  // away. Without a graphics card SDL's Wayland driver has no surface to draw on, so this is the
  // path through the window's own shared-memory buffers, which take turns: framed by libdecor
  // with its plugin, by nothing without one (LIBDECOR_PLUGIN_DIR naming an empty folder).
  void ShowTheTitleOnWeston(bool withPlugin) {
    const std::filesystem::path runtime = testing::FreshFolder();
    ::chmod(runtime.c_str(), 0700);
    const std::string socket = "zdn-test-" + std::to_string(::getpid());
    const std::string weston = "XDG_RUNTIME_DIR=" + runtime.string() +
                               " DISPLAY=" + server_.DisplayName() +
                               " weston --backend=x11-backend.so --no-config --width=1024"
                               " --height=768 --socket=" +
                               socket + " >/dev/null 2>&1 & echo $!";
    std::FILE* started = ::popen(weston.c_str(), "r");
    ASSERT_NE(started, nullptr);
    long westonPid = 0;
    ASSERT_EQ(std::fscanf(started, "%ld", &westonPid), 1);
    ::pclose(started);
    ASSERT_TRUE(WithinAMinute([&] { return std::filesystem::exists(runtime / socket); }))
        << "weston did not start";

    testing::RunOptions options = FromTheDesktop("snap:title wait:60000 Enter");
    // Mesa's emulated OpenGL and the decorations' fonts are loaded and unloaded as plugins, whose
    // leftovers the leak checker cannot name: it is not asked on Wayland.
    options.environment["ASAN_OPTIONS"] = "detect_leaks=0:abort_on_error=1";
    options.environment["DISPLAY"] = std::nullopt;
    options.environment["WAYLAND_DISPLAY"] = socket;
    options.environment["XDG_RUNTIME_DIR"] = runtime.string();
    options.workFolder = runtime / "work";
    std::filesystem::create_directories(options.workFolder);
    if (!withPlugin) {
      options.environment["LIBDECOR_PLUGIN_DIR"] = (runtime / "no-plugins").string();
      std::filesystem::create_directories(runtime / "no-plugins");
    }
    std::future<testing::RunResult>& run = Start(options);
    const std::filesystem::path titlePng = options.workFolder / "snaps" / "title.png";
    WithinAMinute([&] { return std::filesystem::exists(titlePng); });
    std::this_thread::sleep_for(500ms);
    const std::optional<Picture> title = ReadPng(titlePng);
    ASSERT_TRUE(title) << "no title snapshot";
    // The first window is 640 x 480 on Weston's 1024 x 768.
    const Picture expected = ScalePicture(*title, 640, 480);
    // Until the compositor has shown it.
    const bool found = WithinAMinute([&] {
      const std::optional<Picture> screen = testing::GrabWindow(server_.DisplayName(), "");
      if (!screen) return false;
      // Away from the edges, which the compositor's decorations may overlap by a dot.
      constexpr int kMargin = 8;
      const int width = expected.width - 2 * kMargin;
      for (int y = 0; y + expected.height <= screen->height; ++y)
        for (int x = 0; x + expected.width <= screen->width; ++x) {
          bool same = true;
          for (int row = kMargin; row < expected.height - kMargin && same; row += 7)
            same = std::equal(expected.Row(row) + kMargin, expected.Row(row) + kMargin + width,
                              screen->Row(y + row) + x + kMargin);
          if (same) return true;
        }
      return false;
    });
    EXPECT_TRUE(found) << "the title is not on Weston's screen";

    // The compositor going away ends the run with one line.
    ::kill(static_cast<pid_t>(westonPid), SIGTERM);
    ASSERT_EQ(run.wait_for(30s), std::future_status::ready);
    const testing::RunResult result = run.get();
    EXPECT_EQ(result.exitCode, 248);
    EXPECT_EQ(result.standardError,
              "zdnapp: lost the connection to the Wayland display " + socket + "\n");
  }

  VirtualXServer server_;
  std::future<testing::RunResult> run_;
};

TEST_F(WindowRunTest, ClosingTheWindowDuringTheCurtainEndsTheRunAtOnce) {
  std::future<testing::RunResult>& run = Start(FromTheDesktop());
  ASSERT_TRUE(WindowAppears());
  std::this_thread::sleep_for(500ms);  // the curtain takes 200 frames, 2.85 s
  const auto closed = std::chrono::steady_clock::now();
  ASSERT_TRUE(testing::AskWindowToClose(server_.DisplayName(), kWindowTitle));
  ASSERT_EQ(run.wait_for(30s), std::future_status::ready);
  const auto took = std::chrono::steady_clock::now() - closed;
  const testing::RunResult result = run.get();
  EXPECT_EQ(result.exitCode, 255);
  EXPECT_EQ(result.standardError, "");
  // Ended in the middle of the curtain, not after it; the real time is generous for a loaded
  // machine, where the curtain's rest alone is two seconds.
  const auto exit = testing::LoadSnapshot(result.snapshotFolder, "exit");
  ASSERT_TRUE(exit);
  EXPECT_EQ(exit->mode, "graphics");
  EXPECT_LT(exit->frame, 200);
  EXPECT_LT(took, 500ms);
  EXPECT_FALSE(testing::HasWindow(server_.DisplayName(), kWindowTitle));
}

TEST_F(WindowRunTest, CtrlCBreaksUnderACyrillicLayoutAndTheWindowStaysUntilAKey) {
  if (!Installed("xdotool") || !Installed("setxkbmap"))
    GTEST_SKIP() << "xdotool and setxkbmap are needed";
  std::future<testing::RunResult>& run = Start(FromTheDesktop());
  ASSERT_TRUE(WindowAppears());
  // While the program is connected, so that the X server keeps the layout.
  ASSERT_TRUE(CommandSucceeds("setxkbmap -display " + server_.DisplayName() + " ru"));
  // The C key, which types the Cyrillic es on this layout, during the curtain.
  ASSERT_TRUE(CommandSucceeds(Xdotool("key ctrl+Cyrillic_es")));
  // Broken at the title's wait for a key after the curtain; started from the desktop, the
  // window stays.
  ASSERT_EQ(run.wait_for(6s), std::future_status::timeout) << run.get().standardError;
  EXPECT_TRUE(testing::HasWindow(server_.DisplayName(), kWindowTitle));
  // (xdotool's own key release then finds the window gone, and says so.)
  CommandSucceeds(Xdotool("key space"));
  ASSERT_EQ(run.wait_for(30s), std::future_status::ready);
  const testing::RunResult result = run.get();
  EXPECT_EQ(result.exitCode, 255) << result.standardError;
  EXPECT_FALSE(testing::HasWindow(server_.DisplayName(), kWindowTitle));
}

// Ctrl+C at the terminal the window was started from is Ctrl+Break, as on DOS; a SIGINT that
// another program sends still ends the run by the signal.
TEST_F(WindowRunTest, CtrlCAtTheStartingTerminalBreaksAndAnInterruptFromOutsideEndsTheRun) {
  if (!Installed("tmux")) GTEST_SKIP() << "tmux is needed";
  KnownLeaks();  // the tmux server, and so the program, take this environment
  const auto work = testing::FreshFolder();
  struct Case {
    const char* how;
    int status;
  };
  for (const Case c : {Case{"sent", 128 + SIGINT}, Case{"typed", 255}}) {
    SCOPED_TRACE(c.how);
    // A tmux server of its own for each case: one that was just told to end may still take the
    // next session and end it with itself.
    const std::string socket =
        "zdn-window-interrupt-" + std::string(c.how) + "-" + std::to_string(::getpid());
    const auto status = work / (std::string(c.how) + ".status");
    const auto pid = work / (std::string(c.how) + ".pid");
    // The program is watched from outside here, so a sanitizer build's leak check at its end
    // (which the window's libraries make slow) is left to the other window tests. It notes its
    // process id, for the interrupt sent to it and to nothing else that runs the same command.
    const std::string command =
        "cd " + work.string() + " && ASAN_OPTIONS=detect_leaks=0 DISPLAY=" + server_.DisplayName() +
        " sh -c 'echo \\$\\$ > " + pid.string() +
        "; exec " ZDNAPP_PATH " --display=window'; echo \\$? > " + status.string();
    ASSERT_TRUE(
        CommandSucceeds("tmux -L " + socket + " new-session -d -x 80 -y 25 \"" + command + "\""));
    ASSERT_TRUE(CommandSucceeds("tmux -L " + socket + " send-keys Enter"));  // the banner's line
    ASSERT_TRUE(WindowAppears()) << "the terminal shows:\n"
                                 << testing::RunCommand("tmux -L " + socket +
                                                        " capture-pane -p 2>&1");
    std::this_thread::sleep_for(500ms);  // in the curtain
    if (std::string(c.how) == "typed")
      ASSERT_TRUE(CommandSucceeds("tmux -L " + socket + " send-keys C-c"));
    else
      ASSERT_EQ(::kill(static_cast<pid_t>(std::stol(testing::ReadFileBytes(pid))), SIGINT), 0);
    for (int wait = 0; wait < 600 && !std::filesystem::exists(status); ++wait)
      std::this_thread::sleep_for(50ms);
    std::this_thread::sleep_for(100ms);  // the status written whole
    std::ifstream in(status);
    int code = -1;
    in >> code;
    EXPECT_EQ(code, c.status);
    CommandSucceeds("tmux -L " + socket + " kill-server");
  }
}

TEST_F(WindowRunTest, FullScreenAndBackLeavesAMaximisedWindowMaximised) {
  if (!Installed("openbox") || !Installed("xdotool"))
    GTEST_SKIP() << "openbox and xdotool are needed";
  const std::string manager =
      "DISPLAY=" + server_.DisplayName() + " openbox >/dev/null 2>&1 & echo $!";
  std::FILE* started = ::popen(manager.c_str(), "r");
  ASSERT_NE(started, nullptr);
  long managerPid = 0;
  ASSERT_EQ(std::fscanf(started, "%ld", &managerPid), 1);
  ::pclose(started);
  ASSERT_TRUE(WithinAMinute([&] { return testing::WindowManagerRunning(server_.DisplayName()); }))
      << "openbox did not start";
  std::future<testing::RunResult>& run = Start(FromTheDesktop());
  ASSERT_TRUE(WindowAppears());
  auto becomes = [&](const std::string& state, std::chrono::steady_clock::duration limit = 120s) {
    return WithinAMinute(
        [&] { return testing::WindowState(server_.DisplayName(), kWindowTitle) == state; }, limit);
  };
  // Asked again until the window manager has taken the new window in.
  ASSERT_TRUE(WithinAMinute([&] {
    return testing::MaximiseWindow(server_.DisplayName(), kWindowTitle) && becomes("maximised", 2s);
  })) << "no window manager";
  // Under a window manager the window is activated through it, and only then takes keys.
  const std::string altEnter = "DISPLAY=" + server_.DisplayName() +
                               " xdotool search --sync --name '" + kWindowTitle +
                               "' windowactivate --sync key alt+Return";
  ASSERT_TRUE(CommandSucceeds(altEnter));
  EXPECT_TRUE(becomes("full screen"));
  ASSERT_TRUE(CommandSucceeds(altEnter));
  EXPECT_TRUE(becomes("maximised"));
  testing::AskWindowToClose(server_.DisplayName(), kWindowTitle);
  EXPECT_EQ(run.wait_for(30s), std::future_status::ready);
  ::kill(static_cast<pid_t>(managerPid), SIGTERM);
}

TEST_F(WindowRunTest, MachineTimeStandsStillWhileTheProgramIsStopped) {
  testing::RunOptions options = FromTheDesktop();
  const std::filesystem::path pidFile = testing::FreshFolder() / "pid";
  // A group of its own whose parent is in the session, as a shell's job is: the stop signal
  // would be dropped for an orphaned one.
  options.inChild = [pidFile] {
    ::setpgid(0, 0);
    // Digits by hand and plain system calls: nothing here may take a lock another thread of the
    // test held at the fork.
    char digits[16];
    int at = sizeof digits;
    for (auto pid = static_cast<unsigned>(::getpid()); pid != 0 || at == sizeof digits; pid /= 10)
      digits[--at] = static_cast<char>('0' + pid % 10);
    const int file = ::open(pidFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (file < 0 || ::write(file, digits + at, sizeof digits - at) < 0) ::_exit(123);
    ::close(file);
  };
  std::future<testing::RunResult>& run = Start(options);
  ASSERT_TRUE(WindowAppears());
  const pid_t program = static_cast<pid_t>(std::stol(testing::ReadFileBytes(pidFile)));
  std::filesystem::remove(pidFile);
  std::this_thread::sleep_for(300ms);
  // Ctrl+Z at the terminal it was started from, for 5 s: 350 frames, far more than the curtain.
  ::kill(program, SIGTSTP);
  std::this_thread::sleep_for(5s);
  ::kill(program, SIGCONT);
  std::this_thread::sleep_for(300ms);
  ASSERT_TRUE(testing::AskWindowToClose(server_.DisplayName(), kWindowTitle));
  ASSERT_EQ(run.wait_for(30s), std::future_status::ready);
  const testing::RunResult result = run.get();
  EXPECT_EQ(result.exitCode, 255);
  // About 0.6 s of machine time had gone by (40 frames), more on a loaded machine, but not
  // the 5 s of the stop.
  const auto exit = testing::LoadSnapshot(result.snapshotFolder, "exit");
  ASSERT_TRUE(exit);
  EXPECT_LT(exit->frame, 250);
}

// SDL's threads and the graphics driver's may take a signal meant for the process: the window
// run must hold it off while the application file is written, as the headless one does, so
// that it ends by the signal with the whole file in place and no temporary left.
TEST_F(WindowRunTest, ASignalDuringTheFileWriteWaitsForTheFile) {
  const auto notes = testing::FreshFolder();
  const std::string mark = (notes / "fsync").string(), pidFile = (notes / "pid").string();
  std::string script = "Enter\nDown Enter\n";  // the title; the courier
  for (int answer = 0; answer < 17 + 12; ++answer) script += "Enter\n";
  script += "\"dw\" Enter\nEnter\n";  // the tag, then the closing page
  testing::RunOptions options = FromTheDesktop(script);
  options.runFilesFolder = notes;
  options.environment["LD_PRELOAD"] = FSYNC_DELAY_PATH;
  options.environment["ZDN_FSYNC_MARK"] = mark;
  options.environment["ASAN_OPTIONS"] = "verify_asan_link_order=0:detect_leaks=0";
  options.inChild = [pidFile] {
    ::setsid();
    const int fd = ::open(pidFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    char text[16];
    int length = 0;
    for (pid_t pid = ::getpid(); pid > 0; pid /= 10)
      text[length++] = static_cast<char>('0' + pid % 10);
    for (int k = length - 1; k >= 0; --k)
      [[maybe_unused]] const ssize_t w = ::write(fd, &text[k], 1);
    ::close(fd);
  };
  for (const int signal : {SIGTERM, SIGUSR1}) {
    SCOPED_TRACE(signal);
    std::filesystem::remove(mark);
    auto& run = Start(options);
    ASSERT_TRUE(WithinAMinute([&] { return std::filesystem::exists(mark); }));
    ASSERT_EQ(::kill(static_cast<pid_t>(std::stol(testing::ReadFileBytes(pidFile))), signal), 0);
    ASSERT_EQ(run.wait_for(60s), std::future_status::ready);
    const testing::RunResult result = run.get();
    EXPECT_EQ(result.exitCode, 128 + signal);
    std::vector<std::string> left;
    for (const auto& entry : std::filesystem::directory_iterator(result.workFolder))
      if (entry.path().filename() != "snaps") left.push_back(entry.path().filename().string());
    EXPECT_EQ(left, std::vector<std::string>{"DW-APP.ZDN"});
  }
}

TEST_F(WindowRunTest, ALostXServerEndsTheRunWithOneLineAndItsOwnStatus) {
  Start(FromTheDesktop());
  ASSERT_TRUE(WindowAppears());
  std::this_thread::sleep_for(300ms);
  testing::RunResult result;
  ASSERT_NO_FATAL_FAILURE(LoseTheXServer(result));
  EXPECT_TRUE(testing::LoadSnapshot(result.snapshotFolder, "exit"));
}

// Inside SDL's own waits too: here it waits to see its window shown, which a window manager
// that never shows windows holds up, when the X server goes away.
TEST_F(WindowRunTest, ALostXServerWhileTheWindowWaitsToBeShownEndsTheRunToo) {
  testing::WindowsNeverShown manager(server_.DisplayName());
  ASSERT_TRUE(manager.Taken());
  Start(FromTheDesktop());
  ASSERT_TRUE(
      WithinAMinute([&] { return testing::WindowMade(server_.DisplayName(), kWindowTitle); }));
  std::this_thread::sleep_for(500ms);
  EXPECT_FALSE(testing::HasWindow(server_.DisplayName(), kWindowTitle));
  // Its own connection goes first, so that only the program's is lost.
  manager.Leave();
  testing::RunResult result;
  LoseTheXServer(result);
}

TEST_F(WindowRunTest, NoDisplayForAWindowHasItsOwnStatus) {
  testing::RunOptions options = FromTheDesktop();
  options.environment["DISPLAY"] = ":99999";
  options.environment["WAYLAND_DISPLAY"] = std::nullopt;
  options.environment["SDL_VIDEODRIVER"] = std::nullopt;
  const testing::RunResult result = testing::RunZdnapp(options);
  EXPECT_EQ(result.exitCode, 248);
  EXPECT_EQ(result.standardError.rfind("zdnapp: no display for a window", 0), 0u)
      << result.standardError;
}

TEST_F(WindowRunTest, ShowsTheTitleOnAWaylandCompositorInLibdecorsFrame) {
  if (!Installed("weston")) GTEST_SKIP() << "weston is not installed";
  ShowTheTitleOnWeston(true);
}

// Without libdecor's plugin libdecor is left alone, and with it its lines on the standard error.
TEST_F(WindowRunTest, ShowsTheTitleOnAWaylandCompositorUnframedWithoutLibdecorsPlugin) {
  if (!Installed("weston")) GTEST_SKIP() << "weston is not installed";
  ShowTheTitleOnWeston(false);
}

}  // namespace
}  // namespace zdn
