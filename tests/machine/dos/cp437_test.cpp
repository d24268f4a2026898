// SPDX-License-Identifier: MIT
#include "machine/dos/cp437.h"

#include <gtest/gtest.h>

namespace zdn {
namespace {

TEST(Cp437Test, EveryByteRoundTripsThroughItsPicture) {
  for (int byte = 1; byte < 256; ++byte) {
    const char32_t picture = Cp437ToUnicode(static_cast<std::uint8_t>(byte));
    ASSERT_EQ(UnicodeToCp437(picture), byte) << byte;
  }
  EXPECT_EQ(Cp437ToUnicode(0), U' ');
}

TEST(Cp437Test, KnownPictures) {
  EXPECT_EQ(Cp437ToUtf8("\x01\x7F\xB0\xDB\xFA\xF9\xC4\xB3"), "☺⌂░█·∙─│");
  EXPECT_EQ(Utf8ToCp437("Zoë ░▒▓ €"), "Zo\x89 \xB0\xB1\xB2 ?");
}

TEST(Cp437Test, TypedTextBecomesCodePage437) {
  EXPECT_EQ(TypedCodes("Hi!"), "Hi!");
  EXPECT_EQ(TypedCodes("\xC3\xA9\xE2\x95\x90"), "\x82\xCD");  // é and ═
  EXPECT_EQ(TypedCodes("\xE2\x82\xAC"), "?");                 // the euro sign is not there
  // The pictures of the control codes would be keys (an arrow Esc, a smiley Ctrl+A).
  EXPECT_EQ(TypedCodes("hello\xE2\x86\x90x\xE2\x98\xBAy\xE2\x8C\x82"), "hello?x?y?");
}

TEST(Cp437Test, MalformedUtf8BecomesTheReplacement) {
  EXPECT_EQ(Utf8ToCp437("a\xC3"), "a?");
  EXPECT_EQ(Utf8ToCp437("\xC0\xAF"), "??") << "an overlong slash is no slash";
  EXPECT_EQ(Utf8ToCp437("\xED\xA0\x80"), "???") << "a surrogate is no character";
  EXPECT_FALSE(HasCompleteUtf8("\xE2\x96"));
  EXPECT_TRUE(HasCompleteUtf8("\xE2\x96\x91"));
}

}  // namespace
}  // namespace zdn
