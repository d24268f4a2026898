// SPDX-License-Identifier: MIT
// The pictures the terminal draws for code page 437, against the system's own IBM437 table.
#include <gtest/gtest.h>
#include <iconv.h>

#include <string>

#include "machine/dos/cp437.h"

namespace zdn {
namespace {

TEST(Cp437IconvTest, PrintableBytesMatchTheSystemsTable) {
  iconv_t convert = iconv_open("UTF-32LE", "IBM437");
  ASSERT_NE(convert, reinterpret_cast<iconv_t>(-1)) << "the system has no IBM437 conversion";
  for (int byte = 0x20; byte <= 0xFE; ++byte) {
    if (byte == 0x7F) continue;  // DEL: the system has a control code, the VGA a house
    char in = static_cast<char>(byte);
    char32_t out = 0;
    char* inAt = &in;
    char* outAt = reinterpret_cast<char*>(&out);
    std::size_t inLeft = 1, outLeft = sizeof out;
    ASSERT_NE(iconv(convert, &inAt, &inLeft, &outAt, &outLeft), static_cast<std::size_t>(-1));
    EXPECT_EQ(static_cast<std::uint32_t>(Cp437ToUnicode(static_cast<std::uint8_t>(byte))),
              static_cast<std::uint32_t>(out))
        << "byte " << byte;
  }
  iconv_close(convert);
}

}  // namespace
}  // namespace zdn
