// SPDX-License-Identifier: MIT
#include "displays/ansi/codeset.h"

#include <langinfo.h>
#include <locale.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdlib>

#include "machine/dos/cp437.h"

namespace zdn {
namespace {

std::string Squeezed(std::string_view name) {
  std::string squeezed;
  for (char c : name)
    if (std::isalnum(static_cast<unsigned char>(c)))
      squeezed += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return squeezed;
}

struct Nearest {
  char32_t character;
  char ascii;
};

// The pictures of code page 437 that have a plain ASCII likeness; the box characters are
// worked out from their shapes instead.
constexpr std::array kNearestAscii = {
    Nearest{U'█', '#'}, Nearest{U'▓', '#'}, Nearest{U'▒', ':'}, Nearest{U'░', '.'},
    Nearest{U'▀', '"'}, Nearest{U'▄', '_'}, Nearest{U'▌', '|'}, Nearest{U'▐', '|'},
    Nearest{U'■', '#'}, Nearest{U'▬', '-'}, Nearest{U'·', '.'}, Nearest{U'∙', '.'},
    Nearest{U'•', '*'}, Nearest{U'○', 'o'}, Nearest{U'°', 'o'}, Nearest{U'►', '>'},
    Nearest{U'◄', '<'}, Nearest{U'▲', '^'}, Nearest{U'▼', 'v'}, Nearest{U'→', '>'},
    Nearest{U'←', '<'}, Nearest{U'↑', '^'}, Nearest{U'↓', 'v'}, Nearest{U'↔', '-'},
    Nearest{U'↕', '|'}, Nearest{U'≡', '='}, Nearest{U'±', '+'}, Nearest{U'÷', '/'},
    Nearest{U'¡', '!'}, Nearest{U'¿', '?'}, Nearest{U'«', '<'}, Nearest{U'»', '>'},
    Nearest{U'ß', 'B'}, Nearest{U' ', ' '},
};

// Box drawing (U+2500 to U+257F): a straight line across, a straight line down, or a corner
// or junction.
char NearestBoxAscii(char32_t character) {
  switch (character) {
    case U'─':
    case U'━':
    case U'╌':
    case U'╍':
    case U'┄':
    case U'┅':
    case U'┈':
    case U'┉':
      return '-';
    case U'═':
      return '=';
    case U'│':
    case U'┃':
    case U'║':
    case U'╎':
    case U'╏':
    case U'┆':
    case U'┇':
    case U'┊':
    case U'┋':
      return '|';
    default:
      return '+';
  }
}

}  // namespace

Codeset CodesetNamed(std::string_view name) {
  const std::string squeezed = Squeezed(name);
  if (squeezed.ends_with("utf8")) return Codeset::Utf8;
  if (squeezed.ends_with("ibm437") || squeezed.ends_with("cp437") || squeezed == "437")
    return Codeset::Cp437;
  return Codeset::Ascii;
}

Codeset LocaleCodeset(std::string& name) {
  // The first of these that is set names the locale, as setlocale takes them.
  const char* named = nullptr;
  for (const char* variable : {"LC_ALL", "LC_CTYPE", "LANG"})
    if (const char* value = std::getenv(variable); value != nullptr && *value != '\0') {
      named = value;
      break;
    }
  if (const locale_t locale = ::newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(nullptr))) {
    name = ::nl_langinfo_l(CODESET, locale);
    ::freelocale(locale);
    const Codeset codeset = CodesetNamed(name);
    // A locale that is not installed here (a code page 437 one never is) is taken by its
    // name: the terminal is set up for it all the same.
    if (codeset != Codeset::Ascii || named == nullptr) return codeset;
  }
  name = named != nullptr ? named : "C";
  return CodesetNamed(name);
}

char NearestAscii(char32_t character) {
  if (character >= 0x20 && character < 0x7F) return static_cast<char>(character);
  if (character >= 0x2500 && character <= 0x257F) return NearestBoxAscii(character);
  for (const Nearest& nearest : kNearestAscii)
    if (nearest.character == character) return nearest.ascii;
  // Accented letters come out as their letters.
  static constexpr std::string_view kLatin1Letters =
      "AAAAAAACEEEEIIIIDNOOOOOxOUUUUYTsaaaaaaaceeeeiiiidnooooo/ouuuuyty";
  if (character >= 0xC0 && character <= 0xFF) return kLatin1Letters[character - 0xC0];
  return '?';
}

void AppendInCodeset(std::string& out, char32_t character, Codeset codeset) {
  switch (codeset) {
    case Codeset::Utf8:
      AppendUtf8(out, character);
      return;
    case Codeset::Cp437: {
      const auto byte = UnicodeToCp437(character);
      // Bytes below 20h would act as control codes on the terminal.
      out += byte && *byte >= 0x20 && *byte != 0x7F ? static_cast<char>(*byte) : '?';
      return;
    }
    case Codeset::Ascii:
      out += NearestAscii(character);
      return;
  }
}

std::size_t LengthInCodeset(char32_t character, Codeset codeset) {
  if (codeset != Codeset::Utf8) return 1;
  return character < 0x80 ? 1 : character < 0x800 ? 2 : character < 0x10000 ? 3 : 4;
}

}  // namespace zdn
