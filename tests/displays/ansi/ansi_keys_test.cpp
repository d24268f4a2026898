// SPDX-License-Identifier: MIT
// A local terminal's bytes into the PC's keys.
#include "displays/ansi/ansi_keys.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zdn {
namespace {

using Kind = AnsiEvent::Kind;

AnsiEvent Char(std::uint8_t c) {
  return {Kind::Key, KeyStroke::Character(c), {}};
}
AnsiEvent Scan(std::uint8_t scan) {
  return {Kind::Key, KeyStroke::Extended(scan), {}};
}
AnsiEvent Reply(std::string text) {
  return {Kind::Answer, {}, std::move(text)};
}

struct DecoderCase {
  const char* what;
  // One string for each call of Feed, so that a case can cut a sequence or a character at any
  // byte.
  std::vector<std::string> reads;  // each read arrives 1 ms after the one before
  std::vector<AnsiEvent> events;
  bool waitOut = false;  // let the sequence timeout pass after the last read
};

// Lets googletest show a failing case by its description instead of dumping the bytes of the
// struct.
std::ostream& operator<<(std::ostream& out, const DecoderCase& c) {
  return out << c.what;
}

class KeyDecoderTest : public ::testing::TestWithParam<DecoderCase> {};

// Plays the reads of one case against a clock that the test moves itself, so no real time passes.
// The list of events is compared whole at the end, which also catches an event too many.
TEST_P(KeyDecoderTest, Decodes) {
  const DecoderCase& c = GetParam();
  AnsiKeyDecoder decoder(LocalTerminalKeys(Codeset::Utf8));
  std::vector<AnsiEvent> events;
  std::int64_t now = 1'000'000'000;
  for (const std::string& bytes : c.reads) {
    now += 1'000'000;
    // Expire comes before Feed, so anything held from the read before would be given up first if
    // its time had run out. With reads 1 ms apart the split sequences must outlast this call.
    decoder.Expire(now, events);
    decoder.Feed(bytes, now, events);
  }
  if (c.waitOut) {
    // An assertion that ends the test, since the lines below dereference the optional.
    ASSERT_TRUE(decoder.GiveUpAt().has_value());
    const std::size_t before = events.size();
    // The limit is asked of the decoder, so the cases do not depend on how long it is. One
    // nanosecond before it nothing more may come out; at the limit itself the held bytes must be
    // settled.
    decoder.Expire(*decoder.GiveUpAt() - 1, events);
    EXPECT_EQ(events.size(), before) << "given up too early";
    decoder.Expire(*decoder.GiveUpAt(), events);
  }
  EXPECT_EQ(events, c.events);
  // Holds for the cases without waitOut too: their last read must leave nothing waiting for a
  // timeout.
  EXPECT_FALSE(decoder.GiveUpAt().has_value()) << "bytes left held";
}

constexpr std::uint8_t kUp = 72, kDown = 80, kLeft = 75, kRight = 77, kHome = 71, kEnd = 79,
                       kPgUp = 73, kPgDn = 81, kIns = 82, kDel = 83;
// The PC's scan codes for F1 to F10 run from 59 to 68, but F11 and F12 are 133 and 134, hence the
// second offset: F(10) is 58 + 10 = 68 and F(11) is 122 + 11 = 133.
constexpr std::uint8_t F(int n) {
  return static_cast<std::uint8_t>(n <= 10 ? 58 + n : 122 + n);
}

// The Alt case splits its literals before "1" and "0" because a hex escape takes in every hex
// digit after it. Some outcomes are easy to break. A short cut-off sequence comes out as the keys
// typed, Esc and "[", but an overlong one yields nothing. A broken UTF-8 character gives one "?"
// and the byte that broke it is still typed, so C3h and "(" give "?" and "(". Beta and sharp s
// both become E1h, the one code page 437 byte for the two. Ctrl+Z is Suspend here, not a key as
// for a caller.
INSTANTIATE_TEST_SUITE_P(
    Table, KeyDecoderTest,
    ::testing::Values(
        DecoderCase{"plain text and Enter", {"Ab1\r"}, {Char('A'), Char('b'), Char('1'), Char(13)}},
        DecoderCase{"DEL is Backspace, Ctrl+S and Ctrl+A are keys",
                    {"\x7f\x08\x13\x01\t"},
                    {Char(8), Char(8), Char(19), Char(1), Char(9)}},
        DecoderCase{"Ctrl+C is Break, Ctrl+Z suspends",
                    {"\x03\x1a"},
                    {{Kind::Break, {}, {}}, {Kind::Suspend, {}, {}}}},
        DecoderCase{"arrows, normal cursor keys",
                    {"\x1b[A\x1b[B\x1b[C\x1b[D"},
                    {Scan(kUp), Scan(kDown), Scan(kRight), Scan(kLeft)}},
        DecoderCase{"arrows, application cursor keys",
                    {"\x1bOA\x1bOB\x1bOC\x1bOD"},
                    {Scan(kUp), Scan(kDown), Scan(kRight), Scan(kLeft)}},
        DecoderCase{"arrows with modifiers", {"\x1b[1;5A\x1b[1;2D"}, {Scan(kUp), Scan(kLeft)}},
        DecoderCase{"Home and End in their forms",
                    {"\x1b[H\x1b[F\x1bOH\x1bOF\x1b[1~\x1b[4~\x1b[7~\x1b[8~"},
                    {Scan(kHome), Scan(kEnd), Scan(kHome), Scan(kEnd), Scan(kHome), Scan(kEnd),
                     Scan(kHome), Scan(kEnd)}},
        DecoderCase{"Ins Del PgUp PgDn",
                    {"\x1b[2~\x1b[3~\x1b[5~\x1b[6~"},
                    {Scan(kIns), Scan(kDel), Scan(kPgUp), Scan(kPgDn)}},
        DecoderCase{
            "F1 to F4: SS3, CSI, VT220 and Linux console forms",
            {"\x1bOP\x1bOQ\x1bOR\x1bOS", "\x1b[11~\x1b[12~\x1b[13~\x1b[14~",
             "\x1b[[A\x1b[[B\x1b[[C\x1b[[D", "\x1b[1;2P\x1b[Q"},
            {Scan(F(1)), Scan(F(2)), Scan(F(3)), Scan(F(4)), Scan(F(1)), Scan(F(2)), Scan(F(3)),
             Scan(F(4)), Scan(F(1)), Scan(F(2)), Scan(F(3)), Scan(F(4)), Scan(F(1)), Scan(F(2))}},
        DecoderCase{"F5 to F12",
                    {"\x1b[15~\x1b[[E\x1b[17~\x1b[18~\x1b[19~\x1b[20~\x1b[21~\x1b[23~\x1b[24~"},
                    {Scan(F(5)), Scan(F(5)), Scan(F(6)), Scan(F(7)), Scan(F(8)), Scan(F(9)),
                     Scan(F(10)), Scan(F(11)), Scan(F(12))}},
        DecoderCase{"Shift+Tab", {"\x1b[Z"}, {Scan(15)}},
        DecoderCase{"a sequence split over reads",
                    {"\x1b", "[", "1", "5~", "\x1bO", "A"},
                    {Scan(F(5)), Scan(kUp)}},
        DecoderCase{"a lone Esc, once its time is up", {"\x1b"}, {Char(27)}, true},
        DecoderCase{"Alt+letter and Alt+digit are the PC's two-code Alt keys, whatever the case",
                    {"\x1bx\x1bQ\x1bm\x1b"
                     "1\x1b"
                     "0\x1b="},
                    {Scan(0x2D), Scan(0x10), Scan(0x32), Scan(0x78), Scan(0x81), Scan(0x83)}},
        DecoderCase{"Alt with a character the PC gives nothing for", {"\x1b.a"}, {Char('a')}},
        DecoderCase{"two Esc presses", {"\x1b\x1b"}, {Char(27), Char(27)}, true},
        DecoderCase{"a cut-off sequence gives up as keys", {"\x1b["}, {Char(27), Char('[')}, true},
        DecoderCase{"unknown sequences are dropped", {"\x1b[99~\x1b[E\x1b[200~"}, {}},
        DecoderCase{"an overlong sequence is dropped up to its final byte",
                    {"\x1b[" + std::string(150, '1'), std::string(100, '2') + "~x"},
                    {Char('x')}},
        DecoderCase{"an overlong sequence that never ends swallows nothing after it",
                    {"\x1b[" + std::string(300, '1')},
                    {},
                    true},
        DecoderCase{"UTF-8 into code page 437",
                    {"\xc3\xa9\xc3\x84\xe2\x96\x91\xc3\x9f\xce\xb2"},
                    {Char(0x82), Char(0x8E), Char(0xB0), Char(0xE1), Char(0xE1)}},
        DecoderCase{"UTF-8 split over reads", {"\xe2", "\x96", "\x91"}, {Char(0xB0)}},
        DecoderCase{"characters code page 437 lacks, and control pictures, are '?'",
                    {"\xe2\x82\xac\xe2\x98\xba\xf0\x9f\x98\x80"},
                    {Char('?'), Char('?'), Char('?')}},
        DecoderCase{"malformed UTF-8 is '?'", {"\xff\xc3("}, {Char('?'), Char('?'), Char('(')}},
        DecoderCase{"a cut-off UTF-8 character is '?' once its time is up",
                    {"\xe2\x96"},
                    {Char('?')},
                    true},
        DecoderCase{"answers to queries",
                    {"\x1b[?62;4;22c\x1b[?2026;2$y\x1b_Gi=31;OK\x1b\\\x1b[6;16;8t\x1b[0n"},
                    {Reply("\x1b[?62;4;22c"), Reply("\x1b[?2026;2$y"), Reply("\x1b_Gi=31;OK\x1b\\"),
                     Reply("\x1b[6;16;8t"), Reply("\x1b[0n")}},
        DecoderCase{"an answer split over reads, keys around it",
                    {"a\x1b[?1;", "2c", "b"},
                    {Char('a'), Reply("\x1b[?1;2c"), Char('b')}},
        DecoderCase{"an overlong answer over several reads is dropped up to its end",
                    {"\x1b]11;" + std::string(4100, 'r'), std::string(200, 'r') + "\x1b", "\\x"},
                    {Char('x')}},
        DecoderCase{"an overlong answer that never ends swallows nothing after it",
                    {"\x1b]11;" + std::string(4100, 'r')},
                    {},
                    true}));

// The answer is far too long and has no end, so the decoder is still swallowing bytes when the
// input stops. Once its time is up it must forget that state without reporting anything; otherwise
// the "y" would be swallowed as well.
TEST(KeyDecoderOverlongTest, KeysComeThroughOnceTheBytesOfAnUnendedAnswerStop) {
  AnsiKeyDecoder decoder(LocalTerminalKeys(Codeset::Utf8));
  std::vector<AnsiEvent> events;
  decoder.Feed("\x1b]11;" + std::string(5000, 'r'), 0, events);
  // Copied before Expire, which leaves the decoder with no limit to ask for.
  const auto giveUpAt = decoder.GiveUpAt();
  ASSERT_TRUE(giveUpAt);
  decoder.Expire(*giveUpAt, events);
  EXPECT_FALSE(decoder.GiveUpAt());
  decoder.Feed("y", *giveUpAt + 1, events);
  // Comparing the whole list also shows that none of the 5000 bytes came out as a key.
  EXPECT_EQ(events, std::vector<AnsiEvent>{Char('y')});
}

}  // namespace
}  // namespace zdn
