// SPDX-License-Identifier: MIT
#include "displays/door/door_keys.h"

#include <gtest/gtest.h>

#include "machine/key_codes.h"

namespace zdn {
namespace {

using Kind = DoorEvent::Kind;
using namespace std::string_literals;

// Checks that DoorKeyDecoder turns the bytes of a caller's terminal into key, break and answer
// events. The table cases run through Decode with the clock held at 0, while the Esc and UTF-8
// tests drive a decoder directly. Events are compared whole, so Char and Scan also fix row and
// column at 0 and the text as empty.
DoorEvent Char(std::uint8_t code) {
  return {Kind::Key, KeyStroke::Character(code), 0, 0, {}};
}
DoorEvent Scan(std::uint8_t scan) {
  return {Kind::Key, KeyStroke::Extended(scan), 0, 0, {}};
}

// Each call starts a fresh decoder, so no half-read sequence leaks between cases. Expire is not
// called, so an Esc at the very end of the bytes would stay pending and yield no event.
std::vector<DoorEvent> Decode(std::string_view bytes, bool oneByteAtATime = false) {
  DoorKeyDecoder decoder;
  std::vector<DoorEvent> events;
  if (oneByteAtATime)
    for (char c : bytes) decoder.Feed(std::string_view(&c, 1), 0, events);
  else
    decoder.Feed(bytes, 0, events);
  return events;
}

struct Case {
  const char* name;
  std::string bytes;
  std::vector<DoorEvent> events;
};

using namespace scan_code;
// Cases with a NUL need an explicit length or the s suffix, or the string would stop at the NUL.
// In the Enter case CR LF, CR NUL and a bare LF each give one 13, while CR CR gives two.
const Case kCases[] = {
    {"arrows", "\x1b[A\x1b[B\x1b[C\x1b[D", {Scan(kUp), Scan(kDown), Scan(kRight), Scan(kLeft)}},
    {"cterm editing keys",
     "\x1b[H\x1b[K\x1b[V\x1b[U\x1b[@",
     {Scan(kHome), Scan(kEnd), Scan(kPgUp), Scan(kPgDn), Scan(kIns)}},
    {"function keys",
     "\x1b[11~\x1b[15~\x1b[17~\x1b[21~\x1b[23~\x1b[24~\x1bOP",
     {Scan(kF1), Scan(kF5), Scan(kF6), Scan(kF10), Scan(kF11), Scan(kF12), Scan(kF1)}},
    {"backspace and delete", "\x08\x7f", {Char(8), Scan(kDel)}},
    {"every Enter once",
     "a\r\nb\r\0c\nd\r\re"s,
     {Char('a'), Char(13), Char('b'), Char(13), Char('c'), Char(13), Char('d'), Char(13), Char(13),
      Char('e')}},
    {"doorway", std::string("\0H\0P", 4), {Scan(kUp), Scan(kDown)}},
    {"ctrl+c is break", "x\x03", {Char('x'), {Kind::Break, {}, 0, 0, {}}}},
    {"answers are no keys",
     "\x1b[24;80R\x1b[=67;84;101;114;109;1.328c\x1b[?6c",
     {{Kind::CursorReport, {}, 24, 80, {}},
      {Kind::DeviceAttributes, {}, 0, 0, "=67;84;101;114;109;1.328"},
      {Kind::DeviceAttributes, {}, 0, 0, "?6"}}},
    {"esc then a letter", "\x1bx", {Char(27), Char('x')}},
    {"unknown sequences dropped", "\x1b[2;5A\x1b[99~q", {Char('q')}},
    {"code page 437 bytes", "\x81\xe1", {Char(0x81), Char(0xE1)}},
};

TEST(DoorKeyDecoderTest, TurnsTheBytesOfBbsTerminalsIntoKeysWhateverTheReadsSplit) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Decode(c.bytes), c.events);
    // A read may end inside a sequence, so feeding single bytes must give the same events as one
    // feed.
    EXPECT_EQ(Decode(c.bytes, true), c.events);
  }
}

TEST(DoorKeyDecoderTest, ALoneEscIsTheKeyOnlyAfterFourHundredMilliseconds) {
  DoorKeyDecoder decoder;
  std::vector<DoorEvent> events;
  decoder.Feed("\x1b", 1'000'000'000, events);
  EXPECT_TRUE(events.empty());
  ASSERT_TRUE(decoder.GiveUpAt());
  EXPECT_EQ(*decoder.GiveUpAt(), 1'400'000'000);
  decoder.Expire(1'399'999'999, events);
  EXPECT_TRUE(events.empty());
  // The rest of a sequence that comes in time makes it a key, not an Esc.
  decoder.Feed("[", 1'300'000'000, events);
  // This comes after 1.4 s, the deadline of the Esc alone, which the "[" has already ended.
  decoder.Feed("A", 1'600'000'000, events);
  EXPECT_EQ(events, std::vector<DoorEvent>{Scan(kUp)});
  events.clear();
  decoder.Feed("\x1b", 2'000'000'000, events);
  // The deadline itself counts as expired: 2.0 s plus 0.4 s is exactly 2.4 s.
  decoder.Expire(2'400'000'000, events);
  EXPECT_EQ(events, std::vector<DoorEvent>{Char(27)});
  EXPECT_FALSE(decoder.GiveUpAt());
}

TEST(DoorKeyDecoderTest, Utf8TerminalsTypeCodePage437) {
  DoorKeyDecoder decoder;
  decoder.SetUtf8(true);
  std::vector<DoorEvent> events;
  // ü, a box-drawing bar, ♪ (whose byte is Enter's) and the euro sign, which code page 437
  // lacks: the last two type "?".
  const std::string text = "\xc3\xbc\xe2\x94\x80\xe2\x99\xaa\xe2\x82\xac";
  // Eleven bytes in eleven feeds must give four events, so the decoder has to hold unfinished
  // characters between feeds.
  for (char c : text) decoder.Feed(std::string_view(&c, 1), 0, events);
  EXPECT_EQ(events, (std::vector<DoorEvent>{Char(0x81), Char(0xC4), Char('?'), Char('?')}));
}

}  // namespace

// Stands outside the unnamed namespace so that GoogleTest finds it by argument-dependent lookup in
// zdn when a comparison fails.
void PrintTo(const DoorEvent& event, std::ostream* out) {
  *out << "{kind " << static_cast<int>(event.kind) << ", code " << int{event.key.code} << ", scan "
       << int{event.key.scan} << ", " << event.row << ";" << event.column << ", \"" << event.text
       << "\"}";
}

}  // namespace zdn
