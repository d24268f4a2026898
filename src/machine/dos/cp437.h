// SPDX-License-Identifier: MIT
// Code page 437, the character set of the PC's text mode and of the application file.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zdn {

// The picture of a byte as the VGA's character generator draws it: 01h..1Fh and 7Fh are the
// small pictures (smiley, card suits, arrows, house), 00h is a blank and FFh a no-break space.
char32_t Cp437ToUnicode(std::uint8_t byte);

// The byte whose picture is this character, if code page 437 has one.
std::optional<std::uint8_t> UnicodeToCp437(char32_t character);

// Appends the UTF-8 form of one character.
void AppendUtf8(std::string& out, char32_t character);

// Code page 437 bytes to UTF-8, every byte through its picture (00h becomes a blank).
std::string Cp437ToUtf8(std::string_view bytes);

// Decodes one UTF-8 character from the front of `text`. Returns it and the number of bytes it
// took; malformed input takes one byte and gives U+FFFD.
struct Utf8Decoded {
  char32_t character;
  std::size_t length;
};
Utf8Decoded DecodeUtf8(std::string_view text);

// Whether `text` starts with a complete UTF-8 sequence (false for a sequence cut short).
bool HasCompleteUtf8(std::string_view text);

// UTF-8 to code page 437; a character that code page 437 lacks becomes `replacement`.
std::string Utf8ToCp437(std::string_view text, char replacement = '?');

// The code a typed character types: its code page 437 byte, or "?" where code page 437 lacks
// it or where the byte is a control code (the VGA's pictures for 01h-1Fh and 7Fh), which would
// act as a control key: a typed ← would be Esc, ♪ Enter.
std::uint8_t TypedCode(char32_t character);

// Typed text (UTF-8) as the codes it types, a character at a time as TypedCode.
std::string TypedCodes(std::string_view utf8);

}  // namespace zdn
