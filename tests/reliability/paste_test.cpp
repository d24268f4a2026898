// SPDX-License-Identifier: MIT
// A paste far longer than a line: the line input keeps what fits and drops the rest, and the
// run goes on as if the line had been typed short.
#include <gtest/gtest.h>

#include <string>

#include "machine/dos/cp437.h"
#include "reliability/whole_run.h"
#include "support/run_zdnapp.h"

namespace zdn {
namespace {

using testing::Sandbox;

constexpr std::size_t kPasteLength = 10'000;
constexpr std::size_t kLongestLine = 126;

// Ten thousand characters, blanks and code page 437 letters among them, that never repeat
// within the first line's length.
std::string Paste() {
  const std::string alphabet =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789 .,-\x82\x84\x94\x81\xE1"
      "\xB0\xB1\xDB";
  std::string paste;
  for (std::size_t k = 0; k < kPasteLength; ++k) paste += alphabet[(k * 7) % alphabet.size()];
  return paste;
}

std::string Lines(const std::string& file, int first, int last) {
  std::string lines;
  std::size_t at = 0;
  for (int line = 1; line <= last; ++line) {
    const std::size_t end = file.find("\r\n", at);
    if (end == std::string::npos) return lines + "<the file ends>";
    if (line >= first) lines += file.substr(at, end - at) + "\n";
    at = end + 2;
  }
  return lines;
}

TEST(PasteTest, TenThousandCharactersKeepTheFirst126) {
  const std::string paste = Paste();
  const std::string typed = "\"" + Cp437ToUtf8(paste) + "\" Enter\n";
  // The paste as the alias (the first answer) and as the tag; every other answer empty.
  std::string script = "Enter\nEnter\n" + typed;
  for (int answer = 1; answer < 17 + 12; ++answer) script += "Enter\n";
  script += typed + "Enter\n";

  Sandbox box;
  const auto run = RunInSandbox(box, {.keyScript = script});
  EXPECT_EQ(run.exitCode, 0) << run.standardError;
  EXPECT_EQ(run.standardError, "");
  std::string name = paste.substr(0, 2) + "-APP.ZDN";
  for (char& c : name)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  const testing::Tree tree = testing::TreeOf(box.Work());
  ASSERT_EQ(tree.size(), 1u) << "one file and nothing else";
  const std::string file = testing::ReadFileBytes(box.Work() / name);
  EXPECT_EQ(Lines(file, 21, 22), "Alias: " + paste.substr(0, kLongestLine) + "\nReal Name: \n")
      << "the rest of the paste is neither kept nor taken as the next answers";
  EXPECT_TRUE(file.ends_with("\xCD\xC4\r\n"));
}

}  // namespace
}  // namespace zdn
