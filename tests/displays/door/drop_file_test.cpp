// SPDX-License-Identifier: MIT
#include "displays/door/drop_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "support/run_zdnapp.h"

namespace zdn {
namespace {

// Lines with numbers as text: line n holds `values[n]`, or "x" where none is given.
std::string FileOf(int lines, std::initializer_list<std::pair<int, std::string>> values,
                   const char* ending) {
  std::vector<std::string> text(static_cast<std::size_t>(lines), "x");
  for (const auto& [line, value] : values) text[static_cast<std::size_t>(line - 1)] = value;
  std::string out;
  // The ending follows the last line as well, so the text of an 11-line file holds 11 endings.
  for (const auto& line : text) out += line + ending;
  return out;
}

TEST(DropFileTest, ReadsTheCallerFromEachKindByItsLineNumbers) {
  struct Case {
    const char* fileName;
    std::string text;
    DropFile expected;
  };
  const Case cases[] = {
      {"DOOR32.SYS",
       FileOf(11, {{1, "2"}, {2, "-1"}, {7, "Joe Caller"}, {9, "42"}, {10, "1"}, {11, "3"}},
              "\r\n"),
       {"Joe Caller", 3, 42, true, std::nullopt}},
      {"door.sys",
       FileOf(52, {{4, "5"}, {18, "1530"}, {19, "26"}, {20, "GR"}, {21, "24"}, {36, "Zed"}}, "\n"),
       {"Zed", 5, 25, true, 24}},
      {"dorinfo3.def",
       FileOf(13, {{7, "JOE"}, {8, "CALLER"}, {10, "0"}, {12, "9"}}, "\r\n"),
       {"JOE CALLER", std::nullopt, 9, false, std::nullopt}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fileName);
    const DropFileReading reading = ParseDropFile(c.fileName, c.text);
    EXPECT_EQ(reading.file.alias, c.expected.alias);
    EXPECT_EQ(reading.file.node, c.expected.node);
    EXPECT_EQ(reading.file.minutesLeft, c.expected.minutesLeft);
    EXPECT_EQ(reading.file.ansi, c.expected.ansi);
    EXPECT_EQ(reading.file.rows, c.expected.rows);
    // The message after << is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(reading.warnings.empty()) << reading.warnings.front();
  }
}

TEST(DropFileTest, ABadOrMissingFileIsWarnedOfAndLeavesDefaults) {
  const DropFileReading shortFile = ParseDropFile("DOOR32.SYS", "2\r\n-1\r\n38400\r\n");
  EXPECT_FALSE(shortFile.file.node);
  EXPECT_EQ(shortFile.warnings.size(), 2u);  // too few lines, no caller named

  const DropFileReading badNumber =
      ParseDropFile("DOOR32.SYS", FileOf(11, {{7, "A"}, {9, "lots"}, {11, "1"}}, "\n"));
  EXPECT_FALSE(badNumber.file.minutesLeft);
  // An ASSERT, because the next line reads element 0 and must not run on an empty list.
  ASSERT_EQ(badNumber.warnings.size(), 1u);
  EXPECT_NE(badNumber.warnings[0].find("line 9"), std::string::npos);

  EXPECT_EQ(ParseDropFile("CHAIN.TXT", "x\n").warnings.size(), 1u);
  const DropFileReading missing = ReadDropFile("/nonexistent/DOOR32.SYS");
  ASSERT_EQ(missing.warnings.size(), 1u);
  EXPECT_NE(missing.warnings[0].find("No such file"), std::string::npos);
}

TEST(DropFileTest, MinutesPastADayAreADayAndNegativeOnesNone) {
  struct Case {
    const char* minutes;
    std::optional<int> expected;
  };
  // The limit is 24 * 60 = 1440 minutes. Zero stays a real value, no time left, while a negative
  // count leaves the field empty as if no time had been given.
  const Case cases[] = {
      {"1440", 1440}, {"153722868", 1440}, {"999999999", 1440}, {"-5", std::nullopt}, {"0", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.minutes);
    const DropFileReading reading =
        ParseDropFile("DOOR32.SYS", FileOf(11, {{7, "A"}, {9, c.minutes}, {11, "1"}}, "\n"));
    EXPECT_EQ(reading.file.minutesLeft, c.expected);
  }
}

// What is not a plain file is refused at once, never waited on: a FIFO with no writer would
// hold the door before any limit acts.
TEST(DropFileTest, AFifoOrAFolderIsRefusedWithoutWaiting) {
  const std::filesystem::path folder = testing::FreshFolder();
  // A directory that bears a drop file's name, so the name alone cannot get it read.
  std::filesystem::create_directories(folder / "DOOR.SYS");
  // A plain blocking open of this FIFO for reading would wait for a writer that never comes, and
  // the test would hang instead of failing.
  ASSERT_EQ(::mkfifo((folder / "DOOR32.SYS").c_str(), 0600), 0);
  for (const char* name : {"DOOR32.SYS", "DOOR.SYS"}) {
    SCOPED_TRACE(name);
    const DropFileReading reading = ReadDropFile(folder / name);
    ASSERT_EQ(reading.warnings.size(), 1u);
    EXPECT_NE(reading.warnings[0].find("cannot read the drop file"), std::string::npos)
        << reading.warnings[0];
    EXPECT_FALSE(reading.file.minutesLeft);
  }
}

}  // namespace
}  // namespace zdn
