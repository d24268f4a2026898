// SPDX-License-Identifier: MIT
// A BBS caller's bytes (after telnet) into the PC's keys.
#include <gtest/gtest.h>

#include "displays/ansi/ansi_keys.h"
#include "machine/hardware/key_codes.h"

namespace zdn {
namespace {

using Kind = AnsiEvent::Kind;
using namespace std::string_literals;

AnsiEvent Char(std::uint8_t code) {
  return {Kind::Key, KeyStroke::Character(code), {}};
}
AnsiEvent Scan(std::uint8_t scan) {
  return {Kind::Key, KeyStroke::Extended(scan), {}};
}
AnsiEvent Answer(std::string text) {
  return {Kind::Answer, {}, std::move(text)};
}

// Feeds all the bytes at time 0 and never calls Expire, so a sequence that only a timeout would
// settle yields no event here. Each case in the table must therefore be decided by its own bytes.
// CallerKeys(false) takes bytes from 80h up as code page 437, not as UTF-8.
std::vector<AnsiEvent> Decode(std::string_view bytes, bool oneByteAtATime = false) {
  AnsiKeyDecoder decoder(CallerKeys(false));
  std::vector<AnsiEvent> events;
  if (oneByteAtATime)
    for (char c : bytes) decoder.Feed(std::string_view(&c, 1), 0, events);
  else
    decoder.Feed(bytes, 0, events);
  return events;
}

struct Case {
  const char* name;
  // A std::string, because some cases hold NUL bytes, at which a C string would end.
  std::string bytes;
  std::vector<AnsiEvent> events;
};

using namespace scan_code;
// In the Enter case CR LF, CR NUL and a lone LF each give one 13, while CR CR gives two. Ctrl+Z is
// a plain key here, and Esc followed by a character that opens no sequence gives both at once.
const Case kCases[] = {
    {"arrows", "\x1b[A\x1b[B\x1b[C\x1b[D", {Scan(kUp), Scan(kDown), Scan(kRight), Scan(kLeft)}},
    {"cterm editing keys",
     "\x1b[H\x1b[K\x1b[V\x1b[U\x1b[@",
     {Scan(kHome), Scan(kEnd), Scan(kPgUp), Scan(kPgDn), Scan(kIns)}},
    {"function keys",
     "\x1b[11~\x1b[15~\x1b[17~\x1b[21~\x1b[23~\x1b[24~\x1bOP",
     {Scan(kF1), Scan(kF5), Scan(kF6), Scan(kF10), Scan(kF11), Scan(kF12), Scan(kF1)}},
    // PuTTY and most terminals send 7Fh for Backspace, others 08h.
    {"both backspace bytes", "\x08\x7f", {Char(8), Char(8)}},
    {"every Enter once",
     "a\r\nb\r\0c\nd\r\re"s,
     {Char('a'), Char(13), Char('b'), Char(13), Char('c'), Char(13), Char('d'), Char(13), Char(13),
      Char('e')}},
    {"doorway", std::string("\0H\0P", 4), {Scan(kUp), Scan(kDown)}},
    {"ctrl+c is break, ctrl+z a key", "x\x03\x1a", {Char('x'), {Kind::Break, {}, {}}, Char(26)}},
    {"answers are no keys",
     "\x1b[24;80R\x1b[=67;84;101;114;109;1.328c\x1b[?6c",
     {Answer("\x1b[24;80R"), Answer("\x1b[=67;84;101;114;109;1.328c"), Answer("\x1b[?6c")}},
    {"esc then a character", "\x1bx\x1b]", {Char(27), Char('x'), Char(27), Char(']')}},
    {"modifiers change nothing", "\x1b[2;5A\x1b[1;2D", {Scan(kUp), Scan(kLeft)}},
    {"unknown sequences dropped", "\x1b[99~\x1b[" + std::string(200, '1') + "~q", {Char('q')}},
    {"code page 437 bytes", "\x81\xe1", {Char(0x81), Char(0xE1)}},
};

TEST(CallerKeysTest, TurnsTheBytesOfBbsTerminalsIntoKeysWhateverTheReadsSplit) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Decode(c.bytes), c.events);
    // The same bytes in reads of one byte must give the same events, so whatever the decoder holds
    // between two calls of Feed must not show.
    EXPECT_EQ(Decode(c.bytes, true), c.events);
  }
}

TEST(CallerKeysTest, ALoneEscIsTheKeyOnlyAfterFourHundredMilliseconds) {
  AnsiKeyDecoder decoder(CallerKeys(false));
  std::vector<AnsiEvent> events;
  decoder.Feed("\x1b", 1'000'000'000, events);
  EXPECT_TRUE(events.empty());
  ASSERT_TRUE(decoder.GiveUpAt());
  EXPECT_EQ(*decoder.GiveUpAt(), 1'400'000'000);
  decoder.Expire(1'399'999'999, events);
  EXPECT_TRUE(events.empty());
  // The rest of a sequence that comes in time makes it a key, not an Esc.
  decoder.Feed("[", 1'300'000'000, events);
  // This comes 200 ms after the first limit of 1.4 s but only 300 ms after the "[", with no Expire
  // in between.
  decoder.Feed("A", 1'600'000'000, events);
  EXPECT_EQ(events, std::vector<AnsiEvent>{Scan(kUp)});
  events.clear();
  decoder.Feed("\x1b", 2'000'000'000, events);
  // The limit itself already counts as run out: 2.0 s plus 400 ms.
  decoder.Expire(2'400'000'000, events);
  EXPECT_EQ(events, std::vector<AnsiEvent>{Char(27)});
  EXPECT_FALSE(decoder.GiveUpAt());
}

// Fed byte by byte, so each character has to be gathered over two or three calls before it becomes
// one key.
TEST(CallerKeysTest, Utf8TerminalsTypeCodePage437) {
  AnsiKeyDecoder decoder(CallerKeys(true));
  std::vector<AnsiEvent> events;
  // ü, a box-drawing bar, ♪ (whose byte is Enter's) and the euro sign, which code page 437
  // lacks: the last two type "?".
  const std::string text = "\xc3\xbc\xe2\x94\x80\xe2\x99\xaa\xe2\x82\xac";
  for (char c : text) decoder.Feed(std::string_view(&c, 1), 0, events);
  EXPECT_EQ(events, (std::vector<AnsiEvent>{Char(0x81), Char(0xC4), Char('?'), Char('?')}));
}

}  // namespace

// Stands outside the unnamed namespace because googletest finds PrintTo through the namespace of
// its argument's type. The int{} casts print the codes as numbers; a std::uint8_t would come out
// as a raw character.
void PrintTo(const AnsiEvent& event, std::ostream* out) {
  *out << "{kind " << static_cast<int>(event.kind) << ", code " << int{event.key.code} << ", scan "
       << int{event.key.scan} << ", \"" << event.answer << "\"}";
}

}  // namespace zdn
