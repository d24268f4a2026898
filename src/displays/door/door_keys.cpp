// SPDX-License-Identifier: MIT
#include "displays/door/door_keys.h"

#include <array>

#include "machine/cp437.h"
#include "machine/key_codes.h"

namespace zdn {
namespace {

constexpr char kEsc = '\x1b';
// Longer sequences are no keys: dropped whole.
constexpr std::size_t kLongestSequence = 32;

struct FinalKey {
  char final;
  std::uint8_t scan;
};
// CSI and SS3 sequences ended by a letter (or @): arrows, Home, End, PgUp, PgDn, Ins, and
// the F1-F4 of terminals that send SS3 P..S.
using namespace scan_code;
constexpr std::array kFinalKeys = {
    FinalKey{'A', kUp},   FinalKey{'B', kDown}, FinalKey{'C', kRight}, FinalKey{'D', kLeft},
    FinalKey{'H', kHome}, FinalKey{'K', kEnd},  FinalKey{'F', kEnd},   FinalKey{'V', kPgUp},
    FinalKey{'U', kPgDn}, FinalKey{'@', kIns},  FinalKey{'P', kF1},    FinalKey{'Q', kF2},
    FinalKey{'R', kF3},   FinalKey{'S', kF4},
};

struct NumberedKey {
  int number;
  std::uint8_t scan;
};
// CSI n ~: Home, Ins, Del, End, PgUp, PgDn, Home, End, then F1 to F12.
constexpr std::array kNumberedKeys = {
    NumberedKey{1, kHome}, NumberedKey{2, kIns},  NumberedKey{3, kDel},  NumberedKey{4, kEnd},
    NumberedKey{5, kPgUp}, NumberedKey{6, kPgDn}, NumberedKey{7, kHome}, NumberedKey{8, kEnd},
    NumberedKey{11, kF1},  NumberedKey{12, kF2},  NumberedKey{13, kF3},  NumberedKey{14, kF4},
    NumberedKey{15, kF5},  NumberedKey{17, kF6},  NumberedKey{18, kF7},  NumberedKey{19, kF8},
    NumberedKey{20, kF9},  NumberedKey{21, kF10}, NumberedKey{23, kF11}, NumberedKey{24, kF12},
};

DoorEvent Key(KeyStroke key) {
  return {DoorEvent::Kind::Key, key, 0, 0, {}};
}

std::optional<std::uint8_t> ScanForFinal(char final) {
  for (const FinalKey& key : kFinalKeys)
    if (key.final == final) return key.scan;
  return std::nullopt;
}

std::optional<std::uint8_t> ScanForNumber(int number) {
  for (const NumberedKey& key : kNumberedKeys)
    if (key.number == number) return key.scan;
  return std::nullopt;
}

// The numbers of "12;34" (empty ones as 0), at most `count` of them.
std::array<int, 2> Parameters(std::string_view text) {
  std::array<int, 2> numbers{};
  std::size_t index = 0;
  for (char c : text) {
    if (c == ';') {
      if (++index >= numbers.size()) break;
    } else if (c >= '0' && c <= '9' && numbers[index] < 100000) {
      numbers[index] = numbers[index] * 10 + (c - '0');
    }
  }
  return numbers;
}

}  // namespace

void DoorKeyDecoder::Feed(std::string_view bytes, std::int64_t nowNs,
                          std::vector<DoorEvent>& events) {
  if (bytes.empty()) return;
  held_ += bytes;
  Decode(false, events);
  // The wait for the rest of a sequence runs from the last bytes that came.
  heldSince_ = nowNs;
}

std::optional<std::int64_t> DoorKeyDecoder::GiveUpAt() const {
  if (held_.empty()) return std::nullopt;
  return heldSince_ + kLoneEscapeNs;
}

void DoorKeyDecoder::Expire(std::int64_t nowNs, std::vector<DoorEvent>& events) {
  if (held_.empty() || nowNs < heldSince_ + kLoneEscapeNs) return;
  Decode(true, events);
}

std::size_t DoorKeyDecoder::DecodeEscape(std::string_view held, bool giveUp,
                                         std::vector<DoorEvent>& events) {
  // `held` starts with Esc. Returns the bytes taken, or 0 to wait for more.
  if (held.size() == 1) {
    if (!giveUp) return 0;
    events.push_back(Key(KeyStroke::Character(27)));
    return 1;
  }
  const char introducer = held[1];
  if (introducer != '[' && introducer != 'O') {
    // Esc, then something that starts no sequence: the Esc key, and that byte on its own.
    events.push_back(Key(KeyStroke::Character(27)));
    return 1;
  }
  std::size_t end = 2;
  while (end < held.size() && end < kLongestSequence) {
    const auto byte = static_cast<std::uint8_t>(held[end]);
    if (byte >= 0x40 && byte <= 0x7E) break;
    if (byte < 0x20 || byte > 0x7E) {
      // Not a sequence after all (the caller pressed Esc, then typed): the Esc key.
      events.push_back(Key(KeyStroke::Character(27)));
      return 1;
    }
    ++end;
  }
  if (end >= kLongestSequence) return end;  // no key is this long: dropped
  if (end >= held.size()) {
    if (!giveUp) return 0;
    events.push_back(Key(KeyStroke::Character(27)));
    return 1;
  }
  const char final = held[end];
  const std::string_view parameters = held.substr(2, end - 2);
  const std::size_t taken = end + 1;
  if (introducer == '[' && final == 'R') {
    const auto numbers = Parameters(parameters);
    events.push_back({DoorEvent::Kind::CursorReport, {}, numbers[0], numbers[1], {}});
    return taken;
  }
  if (introducer == '[' && final == 'c' && !parameters.empty() &&
      (parameters[0] == '=' || parameters[0] == '?' || parameters[0] == '<' ||
       parameters[0] == '>')) {
    events.push_back({DoorEvent::Kind::DeviceAttributes, {}, 0, 0, std::string(parameters)});
    return taken;
  }
  std::optional<std::uint8_t> scan;
  if (final == '~' && introducer == '[')
    scan = ScanForNumber(Parameters(parameters)[0]);
  else if (parameters.empty() || introducer == 'O' || parameters == "1")
    scan = ScanForFinal(final);
  if (scan) events.push_back(Key(KeyStroke::Extended(*scan)));
  return taken;  // anything else (answers to nothing asked, modified keys) is dropped
}

void DoorKeyDecoder::Decode(bool giveUp, std::vector<DoorEvent>& events) {
  std::string_view rest = held_;
  while (!rest.empty()) {
    const auto byte = static_cast<std::uint8_t>(rest[0]);
    const bool afterCr = afterCarriageReturn_;
    afterCarriageReturn_ = false;
    std::size_t taken = 1;
    if (byte == static_cast<std::uint8_t>(kEsc)) {
      taken = DecodeEscape(rest, giveUp, events);
      if (taken == 0) break;
    } else if (byte == '\r') {
      events.push_back(Key(KeyStroke::Character(13)));
      afterCarriageReturn_ = true;
    } else if (byte == '\n' || byte == 0) {
      if (afterCr) {
        // the rest of an Enter
      } else if (byte == '\n') {
        events.push_back(Key(KeyStroke::Character(13)));
      } else {
        // DoorWay: NUL, then the scan code of a key without a character.
        if (rest.size() < 2) {
          if (!giveUp) break;
        } else {
          events.push_back(Key(KeyStroke::Extended(static_cast<std::uint8_t>(rest[1]))));
          taken = 2;
        }
      }
    } else if (byte == 3) {
      events.push_back({DoorEvent::Kind::Break, {}, 0, 0, {}});
    } else if (byte == 0x7F) {
      events.push_back(Key(KeyStroke::Extended(kDel)));
    } else if (utf8_ && byte >= 0x80) {
      if (!HasCompleteUtf8(rest) && rest.size() < 4 && !giveUp) break;
      const Utf8Decoded decoded = DecodeUtf8(rest);
      taken = decoded.length;
      events.push_back(Key(KeyStroke::Character(TypedCode(decoded.character))));
    } else {
      events.push_back(Key(KeyStroke::Character(byte)));
    }
    rest.remove_prefix(taken);
  }
  held_.erase(0, held_.size() - rest.size());
}

}  // namespace zdn
