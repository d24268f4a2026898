// SPDX-License-Identifier: MIT
// The character set the terminal takes, as the locale names it: UTF-8, code page 437 itself
// (a DOS or BBS terminal, or one behind luit), or anything else, which gets plain ASCII.
#pragma once

#include <string>
#include <string_view>

namespace zdn {

enum class Codeset { Utf8, Cp437, Ascii };

// The codeset named `name` (nl_langinfo's CODESET, or a locale's name such as "en_US.UTF-8").
Codeset CodesetNamed(std::string_view name);

// The codeset of the locale the environment sets (LC_ALL, LC_CTYPE, LANG); `name` gets its
// name for messages.
Codeset LocaleCodeset(std::string& name);

// Appends `character` as the codeset has it: UTF-8; the code page 437 byte (or "?"); the
// nearest plain ASCII character (lines and corners as "-", "|" and "+", blocks and shades
// as "#", ":" and "."), or "?".
void AppendInCodeset(std::string& out, char32_t character, Codeset codeset);

// The bytes AppendInCodeset appends for `character`.
std::size_t LengthInCodeset(char32_t character, Codeset codeset);

// The nearest plain ASCII character.
char NearestAscii(char32_t character);

}  // namespace zdn
