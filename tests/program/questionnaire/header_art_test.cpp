// SPDX-License-Identifier: MIT
// The header art: the drawing the program carries, and the build step that checks it.
#include "program/questionnaire/header_art.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "machine/dos/cp437.h"
#include "program/questionnaire/questionnaire_fixture.h"
#include "support/run_zdnapp.h"

namespace zdn {
namespace {

namespace fs = std::filesystem;

// Checks the header art twice: the lines built into the program, and the command line tool that
// turns a UTF-8 drawing into code page 437. The first test holds the built lines to the drawing's
// rules and compares them with a conversion made here from the asset. The tool test writes a
// drawing to a fresh folder, runs the tool through the shell and looks at its exit code, messages
// and output file. It starts from a drawing the tool accepts, so each refusal comes from the one
// thing changed. The constant holds the bytes allowed outside the signature line.
constexpr std::string_view kDrawingBytes = "\xB0\xB1\xB2\xDB\xDC\xDD\xDE\xDF\xFA .";

TEST(HeaderArtTest, TheBuiltDrawingKeepsItsRules) {
  const auto& art = HeaderArt();
  EXPECT_EQ(art[0], "") << "every application file starts with an empty line";
  for (std::size_t k = 0; k < art.size(); ++k) {
    const std::string_view line = art[k];
    SCOPED_TRACE("line " + std::to_string(k + 1) + ": " + Cp437ToUtf8(line));
    EXPECT_LE(line.size(), 79u);
    EXPECT_FALSE(line.ends_with(' '));
    for (char c : line) {
      const bool signature = k + 1 == 16 && c >= 0x20 && c < 0x7F;
      EXPECT_TRUE(signature || kDrawingBytes.find(c) != std::string_view::npos)
          << "byte " << static_cast<int>(static_cast<unsigned char>(c));
    }
  }
  // It is the drawing in the assets, character for character.
  const std::vector<std::string> drawn = testing::HeaderArtFromDrawing();
  // Stops the test on a different line count, since the loop below indexes both by the same
  // number.
  ASSERT_EQ(drawn.size(), art.size());
  for (std::size_t k = 0; k < art.size(); ++k) EXPECT_EQ(art[k], drawn[k]) << "line " << k + 1;
}

// A valid drawing for the tool, to be spoilt one line at a time.
std::vector<std::string> GoodDrawing() {
  std::vector<std::string> lines(17, "  ░▒▓█▄▌▐▀· .");
  lines[0] = "";
  lines[15] = "         art by someone <3";
  return lines;
}

struct ToolRun {
  int exitCode = -1;
  std::string errors;
  std::string output;
  bool wroteOutput = false;
};

ToolRun RunTool(const fs::path& folder, const std::string& text) {
  const fs::path input = folder / "art.txt", output = folder / "art.cp437",
                 errors = folder / "errors.txt";
  // The temporary stream closes at the end of this statement, so the text is on disk before the
  // tool starts. Binary mode keeps the CR LF case's bytes as they are.
  std::ofstream(input, std::ios::binary) << text;
  // The runs share one folder; without this, the output of an earlier good run would count as
  // written by a refused one.
  fs::remove(output);
  const std::string command = std::string(HEADER_ART_TOOL) + " " + input.string() + " " +
                              output.string() + " 2>" + errors.string();
  const int status = std::system(command.c_str());
  ToolRun run;
  // The status from system() is not the exit code itself; a tool ended by a signal gives -1.
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  run.errors = testing::ReadFileBytes(errors);
  run.wroteOutput = fs::exists(output);
  if (run.wroteOutput) run.output = testing::ReadFileBytes(output);
  return run;
}

std::string Joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

struct FaultCase {
  const char* name;
  std::size_t line;  // 1-based, the line to replace
  std::string text;
  std::string where;  // what the message starts with after the file name
};

TEST(HeaderArtToolTest, RefusesADrawingThatBreaksARuleNamingLineAndColumn) {
  const fs::path folder = testing::FreshFolder();

  const ToolRun good = RunTool(folder, Joined(GoodDrawing()));
  ASSERT_EQ(good.exitCode, 0) << good.errors;
  ASSERT_TRUE(good.wroteOutput);
  std::string expected;
  for (const std::string& line : GoodDrawing()) {
    const std::string cp437 = Utf8ToCp437(line);
    // Each line is stored as one length byte followed by its characters, with no line end. A
    // length of at most 79 fits the byte.
    expected += static_cast<char>(cp437.size()) + cp437;
  }
  EXPECT_EQ(good.output, expected);
  // Byte 0 is the zero length of the empty first line. The second line follows as 0x0D, for 13
  // characters, and the 13 bytes themselves, which makes 14.
  EXPECT_EQ(good.output.substr(1, 14), "\x0D  \xB0\xB1\xB2\xDB\xDC\xDD\xDE\xDF\xFA .");

  // Columns count characters, not bytes: in the first case two blanks and a three-byte shade come
  // before the euro sign, which is reported in column 4.
  const FaultCase faults[] = {
      {"outside code page 437", 5, "  ░€", ":5:4: error: U+20AC '€' is not in code page 437"},
      {"a letter in the drawing", 4, "A", ":4:1: error: U+0041 'A' is not one of"},
      {"a box character", 9, " ═", ":9:2: error: U+2550 '═' is not one of"},
      {"a tab", 3, "\t█", ":3:1: error: U+0009 is not in code page 437"},
      {"broken UTF-8", 6, "█\xE2\x96", ":6:2: error: malformed UTF-8"},
      {"too long", 7, std::string(80, '.'), ":7:80: error: the line has 80 characters"},
      {"a trailing blank", 12, " ░ ", ":12:3: error: the line ends in a blank"},
      {"a first line that is not empty", 1, ".", ":1:1: error: the first line must be empty"},
  };
  for (const FaultCase& fault : faults) {
    SCOPED_TRACE(fault.name);
    std::vector<std::string> lines = GoodDrawing();
    lines[fault.line - 1] = fault.text;
    const ToolRun run = RunTool(folder, Joined(lines));
    EXPECT_EQ(run.exitCode, 1);
    // Position 0 means the message opens with the file's path, directly followed by line and
    // column.
    EXPECT_EQ(run.errors.find((folder / "art.txt").string() + fault.where), 0u) << run.errors;
    EXPECT_FALSE(run.wroteOutput);
  }

  std::vector<std::string> sixteen = GoodDrawing();
  sixteen.pop_back();
  const ToolRun shortRun = RunTool(folder, Joined(sixteen));
  EXPECT_EQ(shortRun.exitCode, 1);
  EXPECT_NE(shortRun.errors.find("the drawing has 16 lines, not 17"), std::string::npos);

  // Line ends written by another system's editor are fine.
  std::string crlf;
  for (const std::string& line : GoodDrawing()) crlf += line + "\r\n";
  // The output matches the LF drawing's byte for byte, so the CR neither counts in a line's length
  // nor reaches the file.
  EXPECT_EQ(RunTool(folder, crlf).output, expected);

  fs::remove_all(folder);
}

}  // namespace
}  // namespace zdn
