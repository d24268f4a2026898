// SPDX-License-Identifier: MIT
// The sysop's ready configurations in examples/door: the sample drop files read as the boards
// write them, and each board's command line, its specifiers filled in as the board fills them,
// starting the door on a pty with the sample drop file.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "displays/door/board_start.h"
#include "displays/door/drop_file.h"
#include "support/run_zdnapp.h"

namespace zdn::testing {
namespace {

namespace fs = std::filesystem;

const fs::path kExamples = fs::path(ZDN_SOURCE_DIR) / "examples" / "door";

TEST(DoorExamplesTest, TheSampleDropFilesNameOneCaller) {
  struct Sample {
    const char* file;
    const char* alias;
    std::optional<int> node;
    std::optional<int> rows;
  };
  const Sample samples[] = {
      {"DOOR32.SYS", "Joe Caller", 3, std::nullopt},
      {"DOOR.SYS", "Joe Caller", 3, 25},
      {"DORINFO1.DEF", "JOE CALLER", std::nullopt, std::nullopt},  // DORINFO has no node
  };
  for (const Sample& sample : samples) {
    SCOPED_TRACE(sample.file);
    const DropFileReading reading = ReadDropFile(kExamples / sample.file);
    EXPECT_TRUE(reading.warnings.empty()) << reading.warnings.front();
    EXPECT_EQ(reading.file.alias, sample.alias);
    EXPECT_EQ(reading.file.node, sample.node);
    EXPECT_EQ(reading.file.minutesLeft, 57);
    EXPECT_EQ(reading.file.ansi, true);
    EXPECT_EQ(reading.file.rows, sample.rows);
  }
}

std::vector<std::string> Words(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> words;
  for (std::string word; in >> word;) words.push_back(word);
  return words;
}

// The text after `key` on the first line that has it, after `after`.
std::string ValueAfter(const std::string& text, const std::string& after, const std::string& key) {
  const auto from = text.find(after);
  const auto at = text.find(key, from == std::string::npos ? 0 : from);
  if (at == std::string::npos) return {};
  const auto start = at + key.size();
  return text.substr(start, text.find('\n', start) - start);
}

// Synchronet's Standard I/O program: the cmd= line, split at blanks as the board splits it.
std::vector<std::string> SynchronetCommand() {
  return Words(
      ValueAfter(ReadFileBytes(kExamples / "synchronet-xtrn.ini"), "[prog:MAIN:ZDNAPP]", "cmd="));
}

// ENiGMA½'s stdio door: cmd and the strings of args in the doorZdnapp block.
std::vector<std::string> EnigmaCommand() {
  const std::string text = ReadFileBytes(kExamples / "enigma-doors.hjson");
  std::vector<std::string> command = Words(ValueAfter(text, "doorZdnapp:", "cmd:"));
  const auto args = text.find("args: [", text.find("doorZdnapp:"));
  const std::string list = text.substr(args, text.find(']', args) - args);
  const std::regex quoted("\"([^\"]*)\"");
  for (auto it = std::sregex_iterator(list.begin(), list.end(), quoted);
       it != std::sregex_iterator(); ++it)
    command.push_back((*it)[1]);
  return command;
}

// Mystic's D3 command: its data, run through the shell (words without quotes here).
std::vector<std::string> MysticCommand() {
  return Words(ValueAfter(ReadFileBytes(kExamples / "mystic-menu.txt"), "Command: D3", "Data: "));
}

std::string Replaced(std::string word, const std::vector<std::pair<std::string, std::string>>& by) {
  for (const auto& [from, to] : by)
    for (auto at = word.find(from); at != std::string::npos; at = word.find(from, at + to.size()))
      word.replace(at, from.size(), to);
  return word;
}

TEST(DoorExamplesTest, EachBoardsCommandLineStartsTheDoorWithItsDropFile) {
  struct Board {
    const char* name;
    std::vector<std::string> (*command)();
    const char* root;      // where the example keeps the board's files
    const char* dropFile;  // where the board writes it, under the root
    std::vector<std::pair<std::string, std::string>> specifiers;
    const char* applications;  // where the applications go, under the root
  };
  const Board boards[] = {
      {"Synchronet",
       SynchronetCommand,
       "/sbbs/",
       "node3/DOOR32.SYS",
       {{"%f", "/sbbs/node3/DOOR32.SYS"}, {"%#", "3"}},
       "data/zdnapp"},
      {"ENiGMA½",
       EnigmaCommand,
       "/home/enigma/",
       "drop/node3/door32.sys",
       {{"{dropFilePath}", "/home/enigma/drop/node3/door32.sys"}, {"{node}", "3"}},
       ".local/share/zdnapp/applications"},
      {"Mystic",
       MysticCommand,
       "/mystic/",
       "temp3/door32.sys",
       {{"%P", "/mystic/temp3/"}, {"%3", "3"}},
       "zdnapp"},
  };
  for (const Board& board : boards) {
    SCOPED_TRACE(board.name);
    const fs::path root = FreshFolder() / "board";
    fs::create_directories(root / "logs");
    fs::create_directories(root / "data" / "logs");
    fs::create_directories((root / board.dropFile).parent_path());
    fs::copy_file(kExamples / "DOOR32.SYS", root / board.dropFile);
    std::vector<std::pair<std::string, std::string>> replacements = board.specifiers;
    replacements.push_back({"/usr/bin/zdnapp", ZDNAPP_PATH});
    replacements.push_back({board.root, root.string() + "/"});

    std::vector<std::string> command;
    for (const std::string& word : board.command()) command.push_back(Replaced(word, replacements));
    ASSERT_GE(command.size(), 3u);
    EXPECT_EQ(command[0], ZDNAPP_PATH);
    command.push_back("--time=0");  // the call ends as soon as it has started
    const BoardRun run = StartOnPty(command, {{"HOME", root.string()}, {"XDG_DATA_HOME", ""}});
    EXPECT_EQ(run.exitCode, 252) << run.screen;

    std::string log;
    for (const fs::path& file :
         {root / "logs" / "zdnapp.log", root / "data" / "logs" / "zdnapp.log"})
      if (fs::exists(file)) log = ReadFileBytes(file);
    EXPECT_NE(log.find(" node 3 pid "), std::string::npos) << log;
    EXPECT_NE(log.find(" Joe Caller: start: pty; "), std::string::npos) << log;
    EXPECT_NE(log.find("applications go under " + (root / board.applications).string() + "\n"),
              std::string::npos)
        << log;
    // The drop file read without a warning, and named with the minutes allowed.
    EXPECT_EQ(log.find("drop file: "), std::string::npos) << log;
    EXPECT_NE(log.find("; drop file " + (root / board.dropFile).string() + ", 0 minutes allowed; "),
              std::string::npos)
        << log;
  }
}

}  // namespace
}  // namespace zdn::testing
