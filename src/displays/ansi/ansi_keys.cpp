// SPDX-License-Identifier: MIT
#include "displays/ansi/ansi_keys.h"

#include <algorithm>
#include <array>
#include <charconv>

#include "machine/dos/cp437.h"
#include "machine/hardware/key_codes.h"

namespace zdn {
namespace {

// The PC's scan codes of the keys without a character.
using namespace scan_code;

constexpr std::uint8_t kEscape = 0x1B;
// Answers to queries are short; anything longer is not one, and is dropped.
constexpr std::size_t kLongestString = 4096;
// No key or answer in CSI form is longer than this, its final byte included: a longer one is
// dropped.
constexpr std::size_t kLongestSequence = 128;
// What DecodeEscape returns for the start of an overlong string or sequence.
constexpr std::size_t kOverlongString = static_cast<std::size_t>(-1);
constexpr std::size_t kOverlongSequence = static_cast<std::size_t>(-2);

struct LetterKey {
  char final;
  std::uint8_t scan;
};

// CSI and SS3 sequences named by their last character: normal and application cursor keys,
// xterm's F1 to F4 and their modified forms, CTerm's End, PgUp, PgDn and Ins.
constexpr std::array kLetterKeys = {
    LetterKey{'A', kUp},   LetterKey{'B', kDown}, LetterKey{'C', kRight},    LetterKey{'D', kLeft},
    LetterKey{'H', kHome}, LetterKey{'F', kEnd},  LetterKey{'K', kEnd},      LetterKey{'V', kPgUp},
    LetterKey{'U', kPgDn}, LetterKey{'@', kIns},  LetterKey{'P', kF1},       LetterKey{'Q', kF2},
    LetterKey{'R', kF3},   LetterKey{'S', kF4},   LetterKey{'Z', kShiftTab},
};

struct NumberKey {
  int number;
  std::uint8_t scan;
};

// CSI n ~ of the VT220 and its descendants; 7 and 8 are Home and End on rxvt.
constexpr std::array kNumberKeys = {
    NumberKey{1, kHome}, NumberKey{2, kIns},  NumberKey{3, kDel},  NumberKey{4, kEnd},
    NumberKey{5, kPgUp}, NumberKey{6, kPgDn}, NumberKey{7, kHome}, NumberKey{8, kEnd},
    NumberKey{11, kF1},  NumberKey{12, kF2},  NumberKey{13, kF3},  NumberKey{14, kF4},
    NumberKey{15, kF5},  NumberKey{17, kF6},  NumberKey{18, kF7},  NumberKey{19, kF8},
    NumberKey{20, kF9},  NumberKey{21, kF10}, NumberKey{23, kF11}, NumberKey{24, kF12},
};

// Alt and a letter, digit, "-" or "=": the PC's keys with Alt held give no character, only
// the key's scan code; terminals send them as Esc and the character.
constexpr std::string_view kAltDigits = "1234567890-=";
constexpr std::uint8_t kAltDigitScan = 0x78;

std::optional<std::uint8_t> AltScan(char c) {
  const char upper = c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
  if (upper >= 'A' && upper <= 'Z') return scan_code::Letter(upper);
  if (const auto at = kAltDigits.find(c); at != std::string_view::npos)
    return static_cast<std::uint8_t>(kAltDigitScan + at);
  return std::nullopt;
}

AnsiEvent Key(KeyStroke key) {
  return {AnsiEvent::Kind::Key, key, {}};
}
AnsiEvent Extended(std::uint8_t scan) {
  return Key(KeyStroke::Extended(scan));
}
AnsiEvent Answer(std::string_view text) {
  return {AnsiEvent::Kind::Answer, {}, std::string(text)};
}

void AddLetterKey(char final, std::vector<AnsiEvent>& events) {
  for (const auto& key : kLetterKeys)
    if (key.final == final) events.push_back(Extended(key.scan));
}

void AddCsi(std::string_view sequence, std::string_view parameters, std::string_view between,
            char final, const KeyProfile& profile, std::vector<AnsiEvent>& events) {
  const bool privateForm = !parameters.empty() && (parameters[0] < '0' || parameters[0] > ';');
  // Answers: DA (c), DECRQM ($y), window reports (t), device status (n), and where the
  // profile asks for them cursor reports (R); keys never take these forms.
  if (privateForm || !between.empty() || final == 'c' || final == 't' || final == 'n' ||
      (profile.cursorReports && final == 'R')) {
    events.push_back(Answer(sequence));
    return;
  }
  if (final == '~') {
    int number = 0;
    std::from_chars(parameters.data(), parameters.data() + parameters.size(), number);
    for (const auto& key : kNumberKeys)
      if (key.number == number) events.push_back(Extended(key.scan));
    return;
  }
  AddLetterKey(final, events);  // modifiers (";5") change nothing on the PC's side
}

void AddCharacter(char32_t character, std::vector<AnsiEvent>& events) {
  events.push_back(Key(KeyStroke::Character(TypedCode(character))));
}

// Decodes the escape sequence at the front of `in`. Returns the bytes it took, 0 when `in`
// ends inside a sequence that may yet be completed.
std::size_t DecodeEscape(std::string_view in, bool giveUp, const KeyProfile& profile,
                         std::vector<AnsiEvent>& events) {
  auto esc = [&events] {
    events.push_back(Key(KeyStroke::Character(kEscape)));
    return std::size_t{1};
  };
  auto incomplete = [&] { return giveUp ? esc() : std::size_t{0}; };
  if (in.size() < 2) return incomplete();
  const char kind = in[1];
  if (kind == '[') {
    if (in.size() >= 3 && in[2] == '[') {  // the Linux console's F1 to F5
      if (in.size() < 4) return incomplete();
      if (in[3] >= 'A' && in[3] <= 'E')
        events.push_back(Extended(static_cast<std::uint8_t>(kF1 + in[3] - 'A')));
      return 4;
    }
    // Parameters, then intermediates; a few terminals put digits after the intermediates
    // too (CTerm's version "1.328"), so any mix of the two ends at the final byte.
    std::size_t at = 2;
    while (at < in.size() && in[at] >= 0x20 && in[at] <= 0x3F) {
      if (at + 1 == kLongestSequence) return kOverlongSequence;
      ++at;
    }
    if (at == in.size()) return incomplete();
    if (in[at] < 0x40 || in[at] > 0x7E) return esc();  // not a sequence after all
    std::size_t parametersEnd = 2;
    while (parametersEnd < at && in[parametersEnd] >= 0x30) ++parametersEnd;
    AddCsi(in.substr(0, at + 1), in.substr(2, parametersEnd - 2),
           in.substr(parametersEnd, at - parametersEnd), in[at], profile, events);
    return at + 1;
  }
  if (kind == 'O') {
    if (in.size() < 3) return incomplete();
    if (in[2] == 'M')
      events.push_back(Key(KeyStroke::Character(key_code::kEnter)));  // keypad Enter
    else
      AddLetterKey(in[2], events);
    return 3;
  }
  if (profile.stringAnswers && (kind == '_' || kind == 'P' || kind == ']')) {
    // APC, DCS, OSC: answers to queries.
    for (std::size_t at = 2; at < in.size() && at < kLongestString; ++at) {
      if (in[at] == '\a' || (in[at] == '\\' && in[at - 1] == '\x1b')) {
        events.push_back(Answer(in.substr(0, at + 1)));
        return at + 1;
      }
    }
    if (in.size() >= kLongestString) return kOverlongString;
    return incomplete();
  }
  if (profile.altKeys) {
    if (const auto scan = AltScan(kind)) {
      events.push_back(Extended(*scan));
      return 2;
    }
    // Alt with another printable character: a key the PC's keyboard gives nothing for.
    if (kind > 0x20 && kind < 0x7F) return 2;
  }
  return esc();  // Esc, then the next byte as a key of its own
}

}  // namespace

KeyProfile LocalTerminalKeys(Codeset codeset) {
  return {.codeset = codeset, .suspendKey = true};
}

KeyProfile CallerKeys(bool utf8) {
  return {.codeset = utf8 ? Codeset::Utf8 : Codeset::Cp437,
          .loneEscapeNs = 400'000'000,
          .altKeys = false,
          .stringAnswers = false,
          .cursorReports = true,
          .doorWayKeys = true,
          .oneEnter = true};
}

void AnsiKeyDecoder::Feed(std::string_view bytes, std::int64_t nowNs,
                          std::vector<AnsiEvent>& events) {
  if (bytes.empty()) return;
  lastBytesAt_ = nowNs;
  held_.append(bytes);
  Decode(false, events);
  // The wait for the rest of a sequence runs from the last bytes that came.
  heldSince_ = nowNs;
}

std::optional<std::int64_t> AnsiKeyDecoder::GiveUpAt() const {
  if (skipping_ != Skipping::None) return lastBytesAt_ + profile_.loneEscapeNs;
  if (held_.empty()) return std::nullopt;
  return heldSince_ + profile_.loneEscapeNs;
}

void AnsiKeyDecoder::Expire(std::int64_t nowNs, std::vector<AnsiEvent>& events) {
  if (skipping_ != Skipping::None && nowNs >= lastBytesAt_ + profile_.loneEscapeNs) {
    skipping_ = Skipping::None;  // its end never came: what follows is keys again
    held_.clear();
    return;
  }
  if (held_.empty() || nowNs < heldSince_ + profile_.loneEscapeNs) return;
  Decode(true, events);
  // An overlong sequence among the bytes given up has had its time too.
  skipping_ = Skipping::None;
  held_.clear();
}

void AnsiKeyDecoder::Decode(bool giveUp, std::vector<AnsiEvent>& events) {
  std::size_t at = 0;
  if (skipping_ == Skipping::String) {
    const std::size_t bell = held_.find('\a');
    const std::size_t st = held_.find("\x1b\\");
    const std::size_t end = std::min(bell, st == std::string::npos ? st : st + 1);
    if (end == std::string::npos) {
      // An Esc at the very end may be the first half of the terminator.
      held_.erase(0, held_.ends_with('\x1b') ? held_.size() - 1 : held_.size());
      return;
    }
    skipping_ = Skipping::None;
    at = end + 1;
  } else if (skipping_ == Skipping::Sequence) {
    while (at < held_.size() && held_[at] >= 0x20 && held_[at] <= 0x3F) ++at;
    if (at == held_.size()) {
      held_.clear();
      return;
    }
    skipping_ = Skipping::None;
    if (held_[at] >= 0x40 && held_[at] <= 0x7E) ++at;  // its final byte
  }
  while (at < held_.size()) {
    const std::string_view in = std::string_view(held_).substr(at);
    const auto lead = static_cast<std::uint8_t>(in[0]);
    const bool afterCr = afterCarriageReturn_;
    afterCarriageReturn_ = false;
    std::size_t taken = 1;
    if (lead == kEscape) {
      taken = DecodeEscape(in, giveUp, profile_, events);
      if (taken == kOverlongString || taken == kOverlongSequence) {
        // Dropped from its introducer on; the rest is looked through for its end.
        skipping_ = taken == kOverlongString ? Skipping::String : Skipping::Sequence;
        held_.erase(0, at + 2);
        Decode(giveUp, events);
        return;
      }
    } else if (profile_.oneEnter && (lead == '\r' || lead == '\n' || lead == 0)) {
      if (lead == '\r') afterCarriageReturn_ = true;
      if (afterCr && lead != '\r') {
        // the rest of an Enter
      } else if (lead != 0) {
        events.push_back(Key(KeyStroke::Character(key_code::kEnter)));
      } else if (profile_.doorWayKeys && in.size() >= 2) {
        events.push_back(Extended(static_cast<std::uint8_t>(in[1])));
        taken = 2;
      } else if (profile_.doorWayKeys && !giveUp) {
        taken = 0;  // its scan code is still to come
      }
    } else if (lead == 0) {
      if (profile_.doorWayKeys) {
        if (in.size() >= 2) {
          events.push_back(Extended(static_cast<std::uint8_t>(in[1])));
          taken = 2;
        } else if (!giveUp) {
          taken = 0;
        }
      }
    } else if (lead == 0x03) {
      events.push_back({AnsiEvent::Kind::Break, {}, {}});
    } else if (lead == 0x1A && profile_.suspendKey) {
      events.push_back({AnsiEvent::Kind::Suspend, {}, {}});
    } else if (lead == 0x7F) {
      // Backspace, whichever of the two bytes the terminal sends for it: the program has no
      // use for the Del key while it reads a line.
      events.push_back(Key(KeyStroke::Character(key_code::kBackspace)));
    } else if (lead < 0x80 || profile_.codeset == Codeset::Cp437) {
      events.push_back(Key(KeyStroke::Character(lead)));
    } else if (profile_.codeset == Codeset::Ascii) {
      AddCharacter(U'\uFFFD', events);  // a character of a set we do not know
    } else if (!HasCompleteUtf8(in)) {
      if (!giveUp) {
        taken = 0;
      } else {
        AddCharacter(U'\uFFFD', events);
        taken = in.size();
      }
    } else {
      const Utf8Decoded decoded = DecodeUtf8(in);
      AddCharacter(decoded.character, events);
      taken = decoded.length;
    }
    if (taken == 0) {
      afterCarriageReturn_ = afterCr;  // the same byte is looked at again with more to come
      break;
    }
    at += taken;
  }
  held_.erase(0, at);
}

std::optional<CursorReport> ReadCursorReport(std::string_view answer) {
  if (!answer.starts_with("\x1b[") || !answer.ends_with('R')) return std::nullopt;
  CursorReport report;
  int* number = &report.row;
  for (char c : answer.substr(2, answer.size() - 3)) {
    if (c == ';') {
      if (number == &report.column) break;
      number = &report.column;
    } else if (c >= '0' && c <= '9' && *number < 100000) {
      *number = *number * 10 + (c - '0');
    }
  }
  return report;
}

}  // namespace zdn
