// SPDX-License-Identifier: MIT
#include "host/key_script.h"

#include <gtest/gtest.h>

namespace zdn {
namespace {

using Kind = ScriptToken::Kind;

TEST(KeyScriptTest, ReadsEveryKindOfToken) {
  const KeyScript script = ParseKeyScript(
      "Enter # the banner\n"
      "\"a\\\"\\\\é\" Up F12 Ctrl+Z Break\n"
      "wait:2500 snap:menu-1 Esc Backspace Tab PgDn Del");
  ASSERT_FALSE(script.error) << script.error->Describe();
  const auto& t = script.tokens;
  ASSERT_EQ(t.size(), 16u);
  EXPECT_EQ(t[0].key, KeyStroke::Character(13));
  EXPECT_EQ(t[1].key, KeyStroke::Character('a'));
  EXPECT_EQ(t[2].key, KeyStroke::Character('"'));
  EXPECT_EQ(t[3].key, KeyStroke::Character('\\'));
  EXPECT_EQ(t[4].key, KeyStroke::Character(0x82)) << "é in code page 437";
  EXPECT_EQ(t[4].line, 2);
  EXPECT_EQ(t[5].key, KeyStroke::Extended(72));
  EXPECT_EQ(t[6].key, KeyStroke::Extended(134));
  EXPECT_EQ(t[7].key, KeyStroke::Character(26));
  EXPECT_EQ(t[8].kind, Kind::Break);
  EXPECT_EQ(t[9].kind, Kind::Wait);
  EXPECT_EQ(t[9].waitMs, 2500);
  EXPECT_EQ(t[10].kind, Kind::Snap);
  EXPECT_EQ(t[10].name, "menu-1");
  EXPECT_EQ(t[11].key, KeyStroke::Character(27));
  EXPECT_EQ(t[12].key, KeyStroke::Character(8));
  EXPECT_EQ(t[13].key, KeyStroke::Character(9));
  EXPECT_EQ(t[14].key, KeyStroke::Extended(81));
  EXPECT_EQ(t[15].key, KeyStroke::Extended(83));
}

TEST(KeyScriptTest, AHashInsideTextIsTyped) {
  const KeyScript script = ParseKeyScript("\"#1\" # comment \"x\"");
  ASSERT_FALSE(script.error);
  ASSERT_EQ(script.tokens.size(), 2u);
  EXPECT_EQ(script.tokens[0].key.code, '#');
}

TEST(KeyScriptTest, TextTypesWhatATerminalTypes) {
  // Pictures of control codes would type as Ctrl+A, Esc and the like, and the euro sign is
  // not in code page 437: each types "?", as a terminal types them. A byte-order mark before
  // the script is no part of it.
  const KeyScript script =
      ParseKeyScript("\xEF\xBB\xBF\"a\u263A\u2190\u2666\u25D8\u203C\u20AC\u00E9\"");
  ASSERT_FALSE(script.error) << script.error->Describe();
  std::string typed;
  for (const ScriptToken& token : script.tokens) typed += static_cast<char>(token.key.code);
  EXPECT_EQ(typed, "a??????\x82");
}

TEST(KeyScriptTest, AnErrorShowsTheTokenSafelyAndShort) {
  const KeyScript script = ParseKeyScript("\x1B]2;PWNED\x07\x1B[31m\x9B" + std::string(5000, 'x'));
  ASSERT_TRUE(script.error);
  EXPECT_EQ(script.error->Describe(), "line 1: \"\\x1B]2;PWNED\\x07\\x1B[31m\\x9B" +
                                          std::string(32, 'x') +
                                          "...\": not a key name, text, wait:N or snap:NAME");
  // C1 controls take eight characters each when escaped; the cut counts them so.
  std::string controls;
  for (int i = 0; i < 100; ++i) controls += "\xC2\x8F";
  const KeyScript ofControls = ParseKeyScript(controls);
  ASSERT_TRUE(ofControls.error);
  std::string shown;
  for (int i = 0; i < 7; ++i) shown += "\\xC2\\x8F";
  EXPECT_EQ(ofControls.error->Describe(),
            "line 1: \"" + shown + "...\": not a key name, text, wait:N or snap:NAME");
}

// A thousand waits of a day each: as much waiting as a script may hold.
std::string ThousandDaysOfWaits() {
  std::string waits;
  for (int day = 0; day < 1000; ++day) waits += "wait:86400000 ";
  return waits;
}

struct BadScript {
  std::string text;
  int line;
  const char* token;
};

TEST(KeyScriptTest, RefusesMalformedScriptsNamingLineAndToken) {
  const BadScript cases[] = {
      {"Enter\nEntr", 2, "Entr"},
      {"wait:", 1, "wait:"},
      {"wait:-5", 1, "wait:-5"},
      {"wait:12x", 1, "wait:12x"},
      {"\n\nsnap:../etc", 3, "snap:../etc"},
      {"snap:", 1, "snap:"},
      {"\"open", 1, "\"open"},
      {"\"bad \\n escape\"", 1, "\\n"},
      {"\"ok \xFF\"", 1, "\xFF"},  // not UTF-8
      {ThousandDaysOfWaits() + "\nwait:1", 2, "wait:1"},
      {"Ctrl+1", 1, "Ctrl+1"},
      {"F13", 1, "F13"},
  };
  for (const auto& bad : cases) {
    const KeyScript script = ParseKeyScript(bad.text);
    ASSERT_TRUE(script.error) << bad.text;
    EXPECT_EQ(script.error->line, bad.line) << bad.text;
    EXPECT_EQ(script.error->token, bad.token) << bad.text;
  }
}

}  // namespace
}  // namespace zdn
