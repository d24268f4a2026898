// SPDX-License-Identifier: MIT
#include "displays/door/telnet.h"

#include <gtest/gtest.h>

namespace zdn {
namespace {

// Takes ints because a braced list of char would reject 255 as a narrowing conversion where char
// is signed; the cast keeps the low eight bits.
std::string Bytes(std::initializer_list<int> values) {
  std::string out;
  for (int value : values) out += static_cast<char>(value);
  return out;
}

constexpr int IAC = 255, DONT = 254, DO = 253, WONT = 252, WILL = 251, SB = 250, SE = 240;

TEST(TelnetLayerTest, OffersWhatABbsTerminalExpects) {
  EXPECT_EQ(TelnetLayer::Opening(), Bytes({IAC, WILL, 1,  IAC, WILL, 3,  IAC, DO,  3,  IAC, WILL,
                                           0,   IAC,  DO, 0,   IAC,  DO, 24,  IAC, DO, 31}));
}

// `in` is what the terminal sends, `data` what is left for the program and `reply` what must go
// back to the terminal.
struct Exchange {
  const char* name;
  std::string in;
  std::string data;
  std::string reply;
};

// Options 31, 1 and 3 were already put forward by Opening(), so the other side's consent ends the
// matter. Options 34 and 6 were not: each comes twice and is refused once. The literal "a\xff" "b"
// is split because \xffb would be read as one hex escape, and the last case gives its length
// because a NUL would otherwise end the string.
const Exchange kExchanges[] = {
    {"agreement needs no answer", Bytes({IAC, WILL, 31, IAC, DO, 1, IAC, DO, 3}), "", ""},
    {"ttype is asked for", Bytes({IAC, WILL, 24}), "", Bytes({IAC, SB, 24, 1, IAC, SE})},
    {"others refused once", Bytes({IAC, WILL, 34, IAC, DO, 6, IAC, WILL, 34, IAC, DO, 6}), "",
     Bytes({IAC, DONT, 34, IAC, WONT, 6})},
    {"refusals taken", Bytes({IAC, WONT, 24, IAC, DONT, 1}), "", ""},
    {"doubled FFh is data", "a" + Bytes({IAC, IAC}) + "b",
     "a\xff"
     "b",
     ""},
    {"other commands dropped", "x" + Bytes({IAC, 241, IAC, 246, IAC, 244}) + "y", "xy", ""},
    {"cr nul and cr lf pass to the keys", std::string("\r\0\r\n", 4), std::string("\r\0\r\n", 4),
     ""},
};

TEST(TelnetLayerTest, AnswersOptionsOnceAndKeepsTheDataWhateverTheReadsSplit) {
  for (const Exchange& exchange : kExchanges) {
    SCOPED_TRACE(exchange.name);
    // The second pass feeds one byte per call, so a command cut anywhere, even between IAC and its
    // verb, must be carried over to the next Feed.
    for (bool split : {false, true}) {
      // A fresh layer for each pass, since the layer remembers which options it has refused.
      TelnetLayer telnet;
      std::string data, reply;
      if (split)
        for (char c : exchange.in) telnet.Feed(std::string_view(&c, 1), data, reply);
      else
        telnet.Feed(exchange.in, data, reply);
      EXPECT_EQ(data, exchange.data);
      EXPECT_EQ(reply, exchange.reply);
    }
  }
}

TEST(TelnetLayerTest, ReadsTheWindowSizeAndTerminalType) {
  TelnetLayer telnet;
  std::string data, reply;
  // 80 x 255 rows: the FFh of the size comes doubled.
  telnet.Feed(Bytes({IAC, SB, 31, 0, 80, 0, IAC, IAC, IAC, SE}), data, reply);
  ASSERT_TRUE(telnet.Size());
  // Each measure is two bytes, high byte first: 0 * 256 + 80 = 80 columns, and 0 * 256 + 255 = 255
  // rows once the doubled FFh is undone.
  EXPECT_EQ(*telnet.Size(), (WindowSize{80, 255}));
  telnet.Feed(Bytes({IAC, SB, 24, 0}) + "SyncTERM" + std::string(3, '\0') + Bytes({IAC, SE}), data,
              reply);
  // The name is kept in lower case and without the NULs that padded it.
  EXPECT_EQ(telnet.TerminalType(), "syncterm");
  EXPECT_TRUE(data.empty());
}

TEST(TelnetLayerTest, AFloodOfCommandsKeepsTheRepliesSmall) {
  TelnetLayer telnet;
  std::string data, reply;
  std::string flood;
  // The 10000 rounds go through all 256 option bytes about 39 times. No round closes its
  // subnegotiation, so the next round's IAC DO cuts it short.
  for (int i = 0; i < 10000; ++i) flood += Bytes({IAC, DO, i % 256, IAC, SB, 99}) + "junk";
  flood += Bytes({IAC, SE}) + "k";
  telnet.Feed(flood, data, reply);
  // At most one three-byte answer per option, 768 bytes; answering every DO would take 30000.
  EXPECT_LE(reply.size(), 3u * 256);
  EXPECT_EQ(data, "k");  // each cut subnegotiation took its junk with it
}

TEST(TelnetLayerTest, EscapeDoublesFFh) {
  std::string out;
  TelnetLayer::Escape(
      "a\xff"
      "b",
      out);
  EXPECT_EQ(out,
            "a\xff\xff"
            "b");
}

}  // namespace
}  // namespace zdn
