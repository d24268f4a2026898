// SPDX-License-Identifier: MIT
// Whole door runs as a caller meets them: pyte as the caller's terminal, the door on pipes as a
// board's "standard" I/O gives it.
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <future>
#include <set>

#include "displays/door/door_caller.h"
#include "support/run_zdnapp.h"

namespace zdn::testing {
namespace {

namespace fs = std::filesystem;

// Every file under `folder`, by its path below it.
std::set<std::string> FilesUnder(const fs::path& folder) {
  std::set<std::string> files;
  std::error_code error;
  for (const auto& entry : fs::recursive_directory_iterator(folder, error))
    files.insert(fs::relative(entry.path(), folder).string() + (entry.is_directory() ? "/" : ""));
  return files;
}

// On the VGA, 00h and FFh are blanks as a space is; the door sends them as spaces.
std::string Pictures(std::string page) {
  for (std::size_t i = 0; i < page.size(); i += 2)
    if (page[i] == '\0' || page[i] == '\xFF') page[i] = ' ';
  return page;
}

// Where the first difference is, for the failure message.
std::string FirstDifference(const std::string& caller, const std::string& machine) {
  for (std::size_t i = 0; i < caller.size() && i < machine.size(); ++i)
    if (caller[i] != machine[i]) {
      const std::size_t cell = i / 2;
      return "column " + std::to_string(cell % 80 + 1) + ", row " + std::to_string(cell / 80 + 1) +
             (i % 2 ? ": attribute " : ": character ") +
             std::to_string(static_cast<unsigned char>(caller[i])) + " instead of " +
             std::to_string(static_cast<unsigned char>(machine[i]));
    }
  return "none";
}

// The pages of the courier run as the caller saw them match the headless run's, with the page's
// top left corner at `left`, `top` of the caller's screen and nothing else on it.
void ExpectHeadlessPages(const RunResult& machine, const CallerRun& door, int left = 0,
                         int top = 0) {
  const std::size_t columns = static_cast<std::size_t>(door.size.columns);
  for (const std::string name : {"first", "three", "second", "closing"}) {
    SCOPED_TRACE(name);
    const auto snapshot = LoadSnapshot(machine.snapshotFolder, name);
    const auto screen = LoadCallerScreen(door, name);
    ASSERT_TRUE(snapshot && screen);
    std::string page, blank;
    for (std::size_t row = 0; row < static_cast<std::size_t>(door.size.rows); ++row) {
      const std::string line = screen->page.substr(2 * row * columns, 2 * columns);
      const int pageRow = static_cast<int>(row) - top;
      if (pageRow < 0 || pageRow >= 25) {
        blank += line;
        continue;
      }
      page += line.substr(2 * static_cast<std::size_t>(left), 160);
      blank += line.substr(0, 2 * static_cast<std::size_t>(left)) + line.substr(2 * left + 160);
    }
    const std::string expected = Pictures({snapshot->textPage.begin(), snapshot->textPage.end()});
    EXPECT_EQ(page, expected) << "first difference: " << FirstDifference(page, expected);
    std::string cleared;
    for (std::size_t cell = 0; cell < blank.size() / 2; ++cell) cleared += " \x07";
    EXPECT_EQ(blank, cleared) << "beside the page";
    EXPECT_EQ(screen->cursorVisible, snapshot->cursorVisible);
    if (snapshot->cursorVisible) {
      // pyte counts from 0, the snapshot from 1.
      EXPECT_EQ(screen->column - left + 1, snapshot->cursorColumn);
      EXPECT_EQ(screen->row - top + 1, snapshot->cursorRow);
    }
  }
}

class DoorRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!PyteAvailable()) GTEST_SKIP() << "python3-pyte is not installed";
  }
};

TEST_F(DoorRunTest, TheCallerSeesTheHeadlessPagesCellByCellAndTheFileLandsInItsFolder) {
  RunOptions headless;
  headless.keyScript = CourierKeyScript();
  headless.standardInput = std::string(kBannerLine) + "\n";
  const RunResult machine = RunZdnapp(headless);
  ASSERT_EQ(machine.exitCode, 0) << machine.standardError;

  const fs::path folder = machine.workFolder / "door";
  fs::create_directories(folder);
  const CallerRun door = RunCaller(CourierCallerSteps(),
                                   {"--output-dir=" + (folder / "out").string(),
                                    "--log=" + (folder / "log").string(), "--node=7"},
                                   folder);
  ASSERT_EQ(door.exitCode, 0) << ReadFileBytes(folder / "log");

  ExpectHeadlessPages(machine, door);
  // The caller's terminal starts with its cursor on; over the picture, as on the VGA, none.
  const auto title = LoadCallerScreen(door, "title");
  ASSERT_TRUE(title);
  EXPECT_FALSE(title->cursorVisible);

  // One folder for the application, named by date, time, node and alias, holding the
  // program's own file, byte for byte the headless run's.
  std::vector<fs::path> folders;
  for (const auto& entry : fs::directory_iterator(folder / "out")) folders.push_back(entry.path());
  ASSERT_EQ(folders.size(), 1u);
  EXPECT_TRUE(folders[0].filename().string().ends_with("-node7-caller")) << folders[0];
  EXPECT_EQ(FilesUnder(folders[0]), std::set<std::string>{"DW-APP.ZDN"});
  EXPECT_EQ(ReadFileBytes(folders[0] / "DW-APP.ZDN"),
            ReadFileBytes(machine.workFolder / "DW-APP.ZDN"));
  EXPECT_EQ(fs::status(folders[0] / "DW-APP.ZDN").permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  const std::string log = ReadFileBytes(folder / "log");
  EXPECT_NE(
      log.find("application written: " + (folders[0] / "DW-APP.ZDN").string() + ", " +
               std::to_string(fs::file_size(folders[0] / "DW-APP.ZDN")) + " bytes, role courier"),
      std::string::npos)
      << log;
}

// The sysop learns of the application as soon as it is in place: a door killed at the closing
// page, where a caller may stay for minutes, has logged it already.
TEST_F(DoorRunTest, TheApplicationIsLoggedOnceItIsInPlace) {
  std::vector<CallerStep> steps = CourierCallerSteps();
  steps.pop_back();  // the closing page's Enter
  steps.push_back({.signal = SIGKILL});
  const fs::path folder = FreshFolder();
  RunCaller(steps,
            {"--output-dir=" + (folder / "out").string(), "--log=" + (folder / "log").string()},
            folder);
  const std::string log = ReadFileBytes(folder / "log");
  EXPECT_NE(log.find(": application written: "), std::string::npos) << log;
  EXPECT_NE(log.find(" bytes, role courier\n"), std::string::npos) << log;
  EXPECT_EQ(log.find("end: "), std::string::npos) << log;
}

// The program's run-time error (here its file meets the file size limit) is its last words on
// the standard output, which for a door is the caller's connection: they come with the last
// page, in sight above SyncTERM's status line, not after the connection is given back.
TEST_F(DoorRunTest, ARunTimeErrorIsOnTheCallersLastScreen) {
  std::vector<CallerStep> steps = CourierCallerSteps();
  steps.resize(6);  // up to the second screen
  steps.push_back({.send = std::string(12, '\r') + "DW\r"});
  const fs::path folder = FreshFolder();
  const CallerRun run = RunCaller(
      steps, {"--output-dir=" + (folder / "out").string(), "--log=" + (folder / "log").string()},
      folder, CallerTerminal::SyncTerm,
      {"sh", "-c", "trap '' XFSZ; exec prlimit --fsize=1000 \"$@\"", "sh"});
  const std::string log = ReadFileBytes(folder / "log");
  EXPECT_EQ(run.exitCode, 27) << log;
  EXPECT_NE(log.find(": zdnapp: cannot write DW-APP.ZDN: File too large\n"), std::string::npos)
      << log;
  const auto last = LoadCallerScreen(run, "last");
  ASSERT_TRUE(last);
  bool shown = false;
  for (int row = 0; row < 24; ++row)
    shown = shown || CallerRow(*last, row).starts_with("Runtime error 027 at ");
  EXPECT_TRUE(shown) << last->page;
  // Nothing comes raw after the door has given the caller's terminal back (the cursor on).
  EXPECT_TRUE(ReadFileBytes(folder / "session.ans").ends_with("\x1b[?25h"));
}

TEST_F(DoorRunTest, ACtermCallerGetsTheFadesAsPaletteChangesAndItsScreenBack) {
  RunOptions headless;
  headless.keyScript = CourierKeyScript();
  headless.standardInput = std::string(kBannerLine) + "\n";
  const RunResult machine = RunZdnapp(headless);
  ASSERT_EQ(machine.exitCode, 0) << machine.standardError;
  const fs::path folder = machine.workFolder / "door";
  fs::create_directories(folder);
  const CallerRun door =
      RunCaller(CourierCallerSteps(), {"--output-dir=" + (folder / "out").string()}, folder,
                CallerTerminal::Cterm);
  ASSERT_EQ(door.exitCode, 0);
  // In the standard colours the pages are the same; the fade of the closing page went out as
  // changes of the terminal's palette.
  ExpectHeadlessPages(machine, door);
  const std::string session = ReadFileBytes(folder / "session.ans");
  EXPECT_NE(session.find("\x1b[0$~"), std::string::npos) << "status line hidden";
  const auto fadeStep = session.find("\x1b]4;15;rgb:");
  ASSERT_NE(fadeStep, std::string::npos);
  const auto reset = session.rfind("\x1b]104\x1b\\");
  ASSERT_NE(reset, std::string::npos);
  EXPECT_LT(fadeStep, reset);
  EXPECT_EQ(session.find("\x1b]4;", reset), std::string::npos) << "nothing set after the reset";
}

// SyncTERM's 80 x 50 and 132 x 37 modes, whose size the door learns from where its cursor stops:
// the page stands in the middle of the screen, as on a terminal.
TEST_F(DoorRunTest, OnALargerScreenThePageStandsInTheMiddle) {
  RunOptions headless;
  headless.keyScript = CourierKeyScript();
  headless.standardInput = std::string(kBannerLine) + "\n";
  const RunResult machine = RunZdnapp(headless);
  ASSERT_EQ(machine.exitCode, 0) << machine.standardError;
  struct Mode {
    CallerScreenSize size;
    int left, top;
  };
  for (const Mode& mode : {Mode{{80, 50}, 0, 12}, Mode{{132, 37}, 26, 6}}) {
    SCOPED_TRACE(std::to_string(mode.size.columns) + " x " + std::to_string(mode.size.rows));
    const fs::path folder = FreshFolder();
    const CallerRun door = RunCaller(
        CourierCallerSteps(),
        {"--output-dir=" + (folder / "out").string(), "--log=" + (folder / "log").string()}, folder,
        CallerTerminal::Ansi, {}, mode.size);
    ASSERT_EQ(door.exitCode, 0) << ReadFileBytes(folder / "log");
    ExpectHeadlessPages(machine, door, mode.left, mode.top);
  }
}

// The caller's time and the idle limit end the run with a status of their own, no file left,
// and a notice the caller can still read once the line has dropped: on the bottom row, or on
// SyncTERM, whose status line comes back over the bottom row, on the row above it.
TEST_F(DoorRunTest, TimeAndIdleLimitsEndTheRunWithTheirOwnStatusAndANoticeLeftInSight) {
  struct Limit {
    const char* option;
    std::vector<CallerStep> steps;
    const char* message;
    int exitCode;
    const char* logged;
  };
  const Limit limits[] = {
      {"--time=0", {}, "Your time is up: the door closes.", 252, "end: time up (exit status 252)"},
      {"--idle=4",
       {{.until = "Press Enter"},
        {.send = "\r", .until = "No key for a while: the door closes in 2 seconds", .settleMs = 0}},
       "Too long without a key: the door closes.",
       253,
       "end: idle for 4 seconds (exit status 253)"},
  };
  struct Terminal {
    CallerTerminal terminal;
    int noticeRow;  // from 0
  };
  for (const Terminal terminal :
       {Terminal{CallerTerminal::Ansi, 24}, Terminal{CallerTerminal::SyncTerm, 23}}) {
    for (const Limit& limit : limits) {
      SCOPED_TRACE(std::string(limit.option) + " on row " + std::to_string(terminal.noticeRow));
      const fs::path folder = FreshFolder();
      const CallerRun run = RunCaller(limit.steps,
                                      {limit.option, "--output-dir=" + (folder / "out").string(),
                                       "--log=" + (folder / "log").string()},
                                      folder, terminal.terminal);
      const std::string log = ReadFileBytes(folder / "log");
      EXPECT_EQ(run.exitCode, limit.exitCode) << log;
      EXPECT_NE(log.find(limit.logged), std::string::npos) << log;
      EXPECT_EQ(FilesUnder(folder / "out"), std::set<std::string>{});
      const auto last = LoadCallerScreen(run, "last");
      ASSERT_TRUE(last);
      EXPECT_TRUE(CallerRow(*last, terminal.noticeRow).starts_with(limit.message))
          << CallerRow(*last, terminal.noticeRow);
      if (terminal.terminal == CallerTerminal::SyncTerm) {
        EXPECT_NE(CallerRow(*last, 24).find("Disconnected"), std::string::npos);
      }
    }
  }
}

// A hang-up at each stage of a run: the caller's input ends, or the board sends SIGHUP or
// SIGTERM. The run ends at once with 251, and leaves no file, no temporary and no folder.
struct HangUp {
  const char* name;
  std::size_t stepsBefore;  // of the courier run's steps
  std::string typed;        // and then these keys
  bool closeInput;
  int signal;
  bool fileWritten;  // the application was complete before the hang-up
};

void PrintTo(const HangUp& hangUp, std::ostream* out) {
  *out << hangUp.name;
}

class DoorHangUpTest : public DoorRunTest, public ::testing::WithParamInterface<HangUp> {};

TEST_P(DoorHangUpTest, EndsAt251LeavingNothing) {
  const HangUp& hangUp = GetParam();
  std::vector<CallerStep> steps = CourierCallerSteps();
  steps.resize(hangUp.stepsBefore);
  if (!hangUp.typed.empty()) steps.push_back({.send = hangUp.typed});
  steps.push_back({.settleMs = 100, .close = hangUp.closeInput, .signal = hangUp.signal});
  const fs::path folder = FreshFolder();
  fs::create_directories(folder / "out");
  const CallerRun run = RunCaller(
      steps, {"--output-dir=" + (folder / "out").string(), "--log=" + (folder / "log").string()},
      folder);
  EXPECT_EQ(run.exitCode, 251) << ReadFileBytes(folder / "log");
  const std::set<std::string> files = FilesUnder(folder / "out");
  if (hangUp.fileWritten) {
    // The closing page comes after the file is complete: it stays, whole.
    ASSERT_EQ(files.size(), 2u);
    EXPECT_TRUE(files.rbegin()->ends_with("/DW-APP.ZDN")) << *files.rbegin();
  } else {
    EXPECT_EQ(files, std::set<std::string>{});
  }
  EXPECT_NE(ReadFileBytes(folder / "log").find("(exit status 251)"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(
    Stages, DoorHangUpTest,
    ::testing::Values(HangUp{"BannerEndOfInput", 1, "", true, 0, false},
                      HangUp{"BannerHalfTypedSIGHUP", 1, "abc", false, SIGHUP, false},
                      HangUp{"TitleEndOfInput", 2, "", true, 0, false},
                      HangUp{"TitleSIGTERM", 2, "", false, SIGTERM, false},
                      HangUp{"MenuSIGHUP", 3, "", false, SIGHUP, false},
                      HangUp{"MenuHalfAnEscapeEndOfInput", 3, "\x1b[", true, 0, false},
                      HangUp{"FirstScreenEndOfInput", 4, "", true, 0, false},
                      HangUp{"SecondScreenSIGHUP", 6, "", false, SIGHUP, false},
                      HangUp{"TagTypedEndOfInput", 6, std::string(12, '\r') + "DW", true, 0, false},
                      HangUp{"ClosingPageSIGHUP", 7, "", false, SIGHUP, true}),
    [](const auto& stage) { return std::string(stage.param.name); });

TEST_F(DoorRunTest, ThirtyCallersWithTheSameTagAtOnceGetThirtyFiles) {
  constexpr int kCallers = 30;
  const fs::path folder = FreshFolder();
  fs::create_directories(folder / "out");
  std::vector<std::future<CallerRun>> runs;
  for (int caller = 0; caller < kCallers; ++caller) {
    const fs::path own = folder / ("caller" + std::to_string(caller));
    fs::create_directories(own);
    runs.push_back(std::async(std::launch::async, [own, folder] {
      return RunCaller(
          CourierCallerSteps(),
          {"--output-dir=" + (folder / "out").string(), "--log=" + (folder / "log").string()}, own);
    }));
  }
  for (auto& run : runs) EXPECT_EQ(run.get().exitCode, 0);
  int files = 0;
  for (const auto& entry : fs::directory_iterator(folder / "out")) {
    EXPECT_EQ(FilesUnder(entry.path()), std::set<std::string>{"DW-APP.ZDN"}) << entry.path();
    ++files;
  }
  EXPECT_EQ(files, kCallers);
  // Thirty callers' lines in one log, none broken into another.
  std::istringstream log(ReadFileBytes(folder / "log"));
  int written = 0;
  for (std::string line; std::getline(log, line);) {
    EXPECT_TRUE(line.find(" node 0 pid ") != std::string::npos) << line;
    if (line.find(": application written: ") != std::string::npos) ++written;
  }
  EXPECT_EQ(written, kCallers);
}

}  // namespace
}  // namespace zdn::testing
