// SPDX-License-Identifier: MIT
#include "displays/door/door_caller.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "support/run_zdnapp.h"
#include "support/shell_command.h"

namespace zdn::testing {
namespace {

// Drives the door through a Python terminal emulator in a separate process and reads back what it
// saw. RunCaller writes the steps as JSON, runs the script through the shell and picks the exit
// code and byte count out of its result file. LoadCallerScreen then needs that same run, since its
// folder and size say where a dump lies and how long it must be. The courier steps and the
// headless key script describe one run in two forms and must change together.
constexpr const char* kPython = "/usr/bin/python3";

std::string Json(const std::string& text) {
  std::string out = "\"";
  for (unsigned char c : text) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 0x20 || c >= 0x7F) {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\u%04x", c);
      out += escape;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out + "\"";
}

// The answers of the courier run: seventeen on the first screen, twelve on the second before
// the tag. Three answers are given one by one so that the screen is seen in between.
constexpr int kFirstScreenAnswers = 17, kSecondScreenAnswers = 12;

}  // namespace

// True only when the interpreter runs and the import succeeds; a missing interpreter also gives a
// nonzero status.
bool PyteAvailable() {
  return std::system("/usr/bin/python3 -c 'import pyte' >/dev/null 2>&1") == 0;
}

CallerRun RunCaller(const std::vector<CallerStep>& steps, const std::vector<std::string>& arguments,
                    std::filesystem::path folder, CallerTerminal terminal,
                    const std::vector<std::string>& wrapper, CallerScreenSize size) {
  CallerRun run;
  run.size = size;
  run.folder = folder.empty() ? FreshFolder() : folder;
  std::ostringstream json;
  json << "[";
  for (std::size_t i = 0; i < steps.size(); ++i) {
    const CallerStep& step = steps[i];
    // The settle time is always written, the other keys only when they differ from their defaults.
    json << (i ? ",\n" : "") << "{\"settle\": " << step.settleMs;
    if (!step.send.empty()) json << ", \"send\": " << Json(step.send);
    if (!step.until.empty()) json << ", \"until\": " << Json(step.until);
    if (!step.dump.empty()) json << ", \"dump\": " << Json(step.dump);
    if (step.close) json << ", \"close\": true";
    if (step.signal) json << ", \"signal\": " << step.signal;
    json << "}";
  }
  json << "]";
  const auto stepsFile = run.folder / "steps.json";
  // The temporary stream closes at the end of this statement, so the file is complete before the
  // script opens it.
  std::ofstream(stepsFile) << json.str();
  std::string command =
      std::string(kPython) + " " + Quote(ZDN_SOURCE_DIR "/tests/displays/door/pyte_caller.py") +
      " " + Quote(stepsFile.string()) + " " + Quote(run.folder.string()) +
      (terminal == CallerTerminal::Cterm      ? " --cterm"
       : terminal == CallerTerminal::SyncTerm ? " --syncterm"
                                              : "") +
      " --size=" + std::to_string(size.columns) + "x" + std::to_string(size.rows) + " --";
  for (const std::string& word : wrapper) command += " " + Quote(word);
  command += " " + Quote(ZDNAPP_PATH) + " --display=door";
  for (const std::string& argument : arguments) command += " " + Quote(argument);
  command += " 2>" + Quote((run.folder / "caller-errors.txt").string());
  std::system(command.c_str());
  const std::string result = ReadFileBytes(run.folder / "result.json");
  // The offset skips the key itself, 8 characters here and 9 for the byte count. Without a match
  // the exit code stays -1 and the count 0.
  if (const auto at = result.find("\"exit\": "); at != std::string::npos)
    run.exitCode = std::atoi(result.c_str() + at + 8);
  if (const auto at = result.find("\"bytes\": "); at != std::string::npos)
    run.bytesReceived = std::atol(result.c_str() + at + 9);
  return run;
}

std::optional<CallerScreen> LoadCallerScreen(const CallerRun& run, const std::string& name) {
  CallerScreen screen;
  screen.page = ReadFileBytes(run.folder / (name + ".page"));
  // Two bytes a cell, so 80 x 25 must give exactly 4000; a dump of another length counts as no
  // screen.
  if (screen.page.size() != static_cast<std::size_t>(2 * run.size.columns * run.size.rows))
    return std::nullopt;
  std::istringstream cursor(ReadFileBytes(run.folder / (name + ".cursor")));
  int visible = 0;
  cursor >> screen.column >> screen.row >> visible;
  screen.cursorVisible = visible != 0;
  return screen;
}

std::string CallerRow(const CallerScreen& screen, int row) {
  std::string text;
  // The row stride is fixed at 80 columns: row 1 starts at byte 160, and the step of two skips the
  // attributes.
  for (int column = 0; column < 80; ++column)
    text += screen.page[static_cast<std::size_t>(2 * (row * 80 + column))];
  return text;
}

std::vector<CallerStep> CourierCallerSteps() {
  std::vector<CallerStep> steps;
  steps.push_back({.until = "Press Enter"});
  // The banner's line, then the curtain; the first answer's Ctrl+D and Ctrl+F copy nothing of
  // that line, which is no previous line of the console's.
  steps.push_back({.send = std::string(kBannerLine) + "\r", .settleMs = 1500, .dump = "title"});
  steps.push_back({.send = "\r", .until = "I wanna be a"});  // the title: on to the menu
  steps.push_back({.send = "\x1b[B\r", .until = "Alias:", .dump = "first"});
  steps.push_back({.send = "\x04\x06\r\r\r", .until = "Area Code", .dump = "three"});
  // Three of the seventeen answers went with the step before, which leaves 14 Enters here.
  steps.push_back({.send = std::string(kFirstScreenAnswers - 3, '\r'),
                   .until = "What type of modem",
                   .dump = "second"});
  steps.push_back({.send = std::string(kSecondScreenAnswers, '\r') + "DW\r",
                   .until = "DW-APP.ZDN",
                   .settleMs = 600,
                   .dump = "closing"});
  steps.push_back({.send = "\r", .settleMs = 500});
  return steps;
}

std::string CourierKeyScript() {
  std::string script =
      "Enter\nDown Enter\nsnap:first\nCtrl+D Ctrl+F Enter Enter Enter\nsnap:three\n";
  // Starts at 3 for the same reason, so both forms of the run give 14 answers between the two
  // snapshots.
  for (int answer = 3; answer < kFirstScreenAnswers; ++answer) script += "Enter\n";
  script += "snap:second\n";
  for (int answer = 0; answer < kSecondScreenAnswers; ++answer) script += "Enter\n";
  return script + "\"DW\" Enter\nsnap:closing\nEnter\n";
}

}  // namespace zdn::testing
