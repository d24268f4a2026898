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

struct BadScript {
  const char* text;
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
      {"\"\xE2\x82\xAC\"", 1, "\xE2\x82\xAC"},  // the euro sign is not in code page 437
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
