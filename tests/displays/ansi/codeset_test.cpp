// SPDX-License-Identifier: MIT
// The terminal's character set: the locale names it, and the page's characters go out in it.
#include "displays/ansi/codeset.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "displays/ansi/ansi_keys.h"
#include "displays/ansi/cell_encoder.h"
#include "machine/dos/cp437.h"

namespace zdn {
namespace {

// The name may be a bare character set or a locale with the set after its dot. Whatever is neither
// UTF-8 nor code page 437 falls back to ASCII, even ISO-8859-1.
TEST(CodesetTest, TheLocalesNameSaysWhichSet) {
  EXPECT_EQ(CodesetNamed("UTF-8"), Codeset::Utf8);
  EXPECT_EQ(CodesetNamed("en_US.utf8"), Codeset::Utf8);
  EXPECT_EQ(CodesetNamed("IBM437"), Codeset::Cp437);
  EXPECT_EQ(CodesetNamed("en_US.CP437"), Codeset::Cp437);
  EXPECT_EQ(CodesetNamed("ANSI_X3.4-1968"), Codeset::Ascii);
  EXPECT_EQ(CodesetNamed("ISO-8859-1"), Codeset::Ascii);
}

// What a line of the menu's frame, a shade and a few letters come out as.
TEST(CodesetTest, ThePagesCharactersInEachSet) {
  // The smiley is a "?" even in code page 437, where its byte would be the control code 01h.
  const std::u32string text = U"╔═╗║▓▒░█é ☺";
  struct Case {
    Codeset codeset;
    std::string bytes;
  };
  for (const Case& c : {Case{Codeset::Cp437, "\xC9\xCD\xBB\xBA\xB2\xB1\xB0\xDB\x82 ?"},
                        Case{Codeset::Ascii, "+=+|#:.#e ?"}}) {
    std::string out;
    for (char32_t character : text) AppendInCodeset(out, character, c.codeset);
    EXPECT_EQ(out, c.bytes);
    // One byte in both sets, against three in UTF-8.
    EXPECT_EQ(LengthInCodeset(U'╔', c.codeset), 1u);
  }
}

// Both corners become "+" and the bar "-". The text is searched for rather than compared, since
// control sequences may surround it.
TEST(CodesetTest, TheEncoderWritesCellsInTheTerminalsSet) {
  CellGrid grid(3, 1);
  grid.At(0, 0).character = U'┌';
  grid.At(1, 0).character = U'─';
  grid.At(2, 0).character = U'┐';
  CellEncoder encoder(LocalTerminalEncoding(ColourDepth::Palette16, Codeset::Ascii));
  std::string out;
  encoder.Encode(grid, {}, false, out);
  EXPECT_NE(out.find("+-+"), std::string::npos) << out;
  // E2h is the first byte of these box-drawing characters in UTF-8.
  EXPECT_EQ(out.find('\xE2'), std::string::npos) << "UTF-8 sent to an ASCII terminal";
}

// As UTF-8, 82h could not start a character and E1h would wait for two more bytes; here each is a
// key at once.
TEST(CodesetTest, KeysInCodePage437AreItsOwnBytes) {
  AnsiKeyDecoder decoder(LocalTerminalKeys(Codeset::Cp437));
  std::vector<AnsiEvent> events;
  decoder.Feed("\x82\xE1x", 0, events);
  ASSERT_EQ(events.size(), 3u);
  EXPECT_EQ(events[0].key, KeyStroke::Character(0x82));
  EXPECT_EQ(events[1].key, KeyStroke::Character(0xE1));
  EXPECT_EQ(events[2].key, KeyStroke::Character('x'));
}

}  // namespace
}  // namespace zdn
