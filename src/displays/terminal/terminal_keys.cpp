// SPDX-License-Identifier: MIT
#include "displays/terminal/terminal_keys.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <iterator>

#include "machine/cp437.h"

namespace zdn {
namespace {

// The PC's scan codes of the keys without a character.
using namespace scan_code;

constexpr std::uint8_t kEscape = 0x1B;
// Answers to queries are short; anything longer is not one, and is dropped.
constexpr std::size_t kLongestString = 4096;
// What DecodeOne returns for the start of such an overlong string.
constexpr std::size_t kOverlongString = static_cast<std::size_t>(-1);

struct LetterKey {
  char final;
  std::uint8_t scan;
};

// CSI and SS3 sequences named by their last letter (normal and application cursor keys,
// xterm's F1 to F4 and their modified forms).
constexpr std::array kLetterKeys = {
    LetterKey{'A', kUp},     LetterKey{'B', kDown},     LetterKey{'C', kRight},
    LetterKey{'D', kLeft},   LetterKey{'H', kHome},     LetterKey{'F', kEnd},
    LetterKey{'P', kF1},     LetterKey{'Q', kF1 + 1},   LetterKey{'R', kF1 + 2},
    LetterKey{'S', kF1 + 3}, LetterKey{'Z', kShiftTab},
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

struct NumberKey {
  int number;
  std::uint8_t scan;
};

// CSI n ~ of the VT220 and its descendants; 7 and 8 are Home and End on rxvt.
constexpr std::array kNumberKeys = {
    NumberKey{1, kHome},    NumberKey{2, kIns},     NumberKey{3, kDel},     NumberKey{4, kEnd},
    NumberKey{5, kPgUp},    NumberKey{6, kPgDn},    NumberKey{7, kHome},    NumberKey{8, kEnd},
    NumberKey{11, kF1},     NumberKey{12, kF1 + 1}, NumberKey{13, kF1 + 2}, NumberKey{14, kF1 + 3},
    NumberKey{15, kF1 + 4}, NumberKey{17, kF1 + 5}, NumberKey{18, kF1 + 6}, NumberKey{19, kF1 + 7},
    NumberKey{20, kF1 + 8}, NumberKey{21, kF1 + 9}, NumberKey{23, kF11},    NumberKey{24, kF12},
};

TerminalEvent Key(KeyStroke key) {
  return {TerminalEvent::Kind::Key, key, {}};
}
TerminalEvent Extended(std::uint8_t scan) {
  return Key(KeyStroke::Extended(scan));
}

void AddLetterKey(char final, std::vector<TerminalEvent>& events) {
  for (const auto& key : kLetterKeys)
    if (key.final == final) events.push_back(Extended(key.scan));
}

void AddCsi(std::string_view sequence, std::string_view parameters, std::string_view between,
            char final, std::vector<TerminalEvent>& events) {
  const bool privateForm = !parameters.empty() && (parameters[0] < '0' || parameters[0] > ';');
  // Answers: DA (c), DECRQM ($y), window reports (t), device status (n); keys never take
  // these forms.
  if (privateForm || !between.empty() || final == 'c' || final == 't' || final == 'n') {
    events.push_back({TerminalEvent::Kind::Reply, {}, std::string(sequence)});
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

void AddCharacter(char32_t character, std::vector<TerminalEvent>& events) {
  events.push_back(Key(KeyStroke::Character(TypedCode(character))));
}

// Decodes the event at the front of `in`. Returns the bytes it took, 0 when `in` ends inside
// a sequence that may yet be completed.
std::size_t DecodeOne(std::string_view in, bool giveUp, Codeset codeset,
                      std::vector<TerminalEvent>& events) {
  const auto lead = static_cast<unsigned char>(in[0]);
  if (lead == kEscape) {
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
      std::size_t at = 2;
      while (at < in.size() && in[at] >= 0x30 && in[at] <= 0x3F) ++at;
      const std::size_t parametersEnd = at;
      while (at < in.size() && in[at] >= 0x20 && in[at] <= 0x2F) ++at;
      if (at == in.size()) return incomplete();
      if (in[at] < 0x40 || in[at] > 0x7E) return esc();  // not a sequence after all
      AddCsi(in.substr(0, at + 1), in.substr(2, parametersEnd - 2),
             in.substr(parametersEnd, at - parametersEnd), in[at], events);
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
    if (kind == '_' || kind == 'P' || kind == ']') {  // APC, DCS, OSC: answers to queries
      for (std::size_t at = 2; at < in.size() && at < kLongestString; ++at) {
        if (in[at] == '\a' || (in[at] == '\\' && in[at - 1] == '\x1b')) {
          events.push_back({TerminalEvent::Kind::Reply, {}, std::string(in.substr(0, at + 1))});
          return at + 1;
        }
      }
      if (in.size() >= kLongestString) return kOverlongString;
      return incomplete();
    }
    if (const auto scan = AltScan(kind)) {
      events.push_back(Extended(*scan));
      return 2;
    }
    // Alt with another printable character: a key the PC's keyboard gives nothing for.
    if (kind > 0x20 && kind < 0x7F) return 2;
    return esc();  // Esc, then the next byte as a key of its own
  }
  switch (lead) {
    case 0x00:
      return 1;
    case 0x03:
      events.push_back({TerminalEvent::Kind::Break, {}, {}});
      return 1;
    case 0x1A:
      events.push_back({TerminalEvent::Kind::Suspend, {}, {}});
      return 1;
    case 0x7F:  // the terminal's Backspace
      events.push_back(Key(KeyStroke::Character(key_code::kBackspace)));
      return 1;
    default:
      break;
  }
  if (lead < 0x80) {
    events.push_back(Key(KeyStroke::Character(lead)));
    return 1;
  }
  if (codeset == Codeset::Cp437) {
    events.push_back(Key(KeyStroke::Character(lead)));
    return 1;
  }
  if (codeset == Codeset::Ascii) {
    AddCharacter(U'\uFFFD', events);  // a character of a set we do not know
    return 1;
  }
  if (!HasCompleteUtf8(in)) {
    if (!giveUp) return 0;
    AddCharacter(U'\uFFFD', events);
    return in.size();
  }
  const Utf8Decoded decoded = DecodeUtf8(in);
  AddCharacter(decoded.character, events);
  return decoded.length;
}

}  // namespace

void KeyDecoder::Feed(std::string_view bytes, std::int64_t nowNs,
                      std::vector<TerminalEvent>& events) {
  if (bytes.empty()) return;
  lastBytesAt_ = nowNs;
  if (held_.empty()) heldSince_ = nowNs;
  held_.append(bytes);
  Decode(false, events);
  // What is held now is the start of a sequence that came at the end of these bytes.
  if (!held_.empty()) heldSince_ = nowNs;
}

std::optional<std::int64_t> KeyDecoder::GiveUpAt() const {
  if (skippingString_) return lastBytesAt_ + kSequenceTimeoutNs;
  if (held_.empty()) return std::nullopt;
  return heldSince_ + kSequenceTimeoutNs;
}

void KeyDecoder::Expire(std::int64_t nowNs, std::vector<TerminalEvent>& events) {
  if (skippingString_ && nowNs >= lastBytesAt_ + kSequenceTimeoutNs) {
    skippingString_ = false;  // its terminator never came: what follows is keys again
    held_.clear();
    return;
  }
  if (held_.empty() || nowNs < heldSince_ + kSequenceTimeoutNs) return;
  Decode(true, events);
}

void KeyDecoder::Decode(bool giveUp, std::vector<TerminalEvent>& events) {
  std::size_t at = 0;
  if (skippingString_) {
    const std::size_t bell = held_.find('\a');
    const std::size_t st = held_.find("\x1b\\");
    const std::size_t end = std::min(bell, st == std::string::npos ? st : st + 1);
    if (end == std::string::npos) {
      // An Esc at the very end may be the first half of the terminator.
      held_.erase(0, held_.ends_with('\x1b') ? held_.size() - 1 : held_.size());
      return;
    }
    skippingString_ = false;
    at = end + 1;
  }
  while (at < held_.size()) {
    const std::size_t taken =
        DecodeOne(std::string_view(held_).substr(at), giveUp, codeset_, events);
    if (taken == kOverlongString) {
      skippingString_ = true;
      held_.clear();
      return;
    }
    if (taken == 0) break;
    at += taken;
  }
  held_.erase(0, at);
}

}  // namespace zdn
