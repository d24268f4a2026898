// SPDX-License-Identifier: MIT
// The log takes what comes from outside (the alias of a drop file, the caller's terminal type)
// without letting it forge a line or drive the terminal of whoever reads the log.
#include "displays/door/door_log.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "support/run_zdnapp.h"

namespace zdn {
namespace {

TEST(DoorLogTest, ControlCharactersAndBadBytesAreEscapedAndLongFieldsCut) {
  const std::filesystem::path path = testing::FreshFolder() / "log";
  {
    DoorLog log;
    ASSERT_EQ(log.Open(path), "");
    log.SetCaller(3, std::string("Joe\rFAKE\0\x1b[2J\xFF", 15) + std::string(60'000, 'x'));
    log.Write("start: xterm\x1b]0;OWNED\a\nend: spoofed");
  }
  std::ifstream in(path, std::ios::binary);
  const std::string text{std::istreambuf_iterator<char>(in), {}};
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1) << text;
  EXPECT_LT(text.size(), 400u);
  EXPECT_TRUE(std::all_of(text.begin(), text.end() - 1, [](char c) { return c >= 0x20; })) << text;
  EXPECT_NE(text.find(" node 3 pid "), std::string::npos);
  EXPECT_NE(text.find("Joe\\x0DFAKE\\x00\\x1B[2J\\xFF"), std::string::npos) << text;
  EXPECT_NE(text.find(": start: xterm\\x1B]0;OWNED\\x07\\x0Aend: spoofed\n"), std::string::npos)
      << text;
}

}  // namespace
}  // namespace zdn
