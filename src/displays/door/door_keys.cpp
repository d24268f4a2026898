#include "displays/door/door_keys.h"

#include <array>

#include "platform/cp437.h"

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
constexpr std::array kFinalKeys = {
    FinalKey{'A', 0x48}, FinalKey{'B', 0x50}, FinalKey{'C', 0x4D}, FinalKey{'D', 0x4B},
    FinalKey{'H', 0x47}, FinalKey{'K', 0x4F}, FinalKey{'F', 0x4F}, FinalKey{'V', 0x49},
    FinalKey{'U', 0x51}, FinalKey{'@', 0x52}, FinalKey{'P', 0x3B}, FinalKey{'Q', 0x3C},
    FinalKey{'S', 0x3E},
};

struct NumberedKey {
  int number;
  std::uint8_t scan;
};
// CSI n ~: Home, Ins, Del, End, PgUp, PgDn, then F1 to F12.
constexpr std::array kNumberedKeys = {
    NumberedKey{1, 0x47},  NumberedKey{2, 0x52},  NumberedKey{3, 0x53},  NumberedKey{4, 0x4F},
    NumberedKey{5, 0x49},  NumberedKey{6, 0x51},  NumberedKey{7, 0x47},  NumberedKey{8, 0x4F},
    NumberedKey{11, 0x3B}, NumberedKey{12, 0x3C}, NumberedKey{13, 0x3D}, NumberedKey{14, 0x3E},
    NumberedKey{15, 0x3F}, NumberedKey{17, 0x40}, NumberedKey{18, 0x41}, NumberedKey{19, 0x42},
    NumberedKey{20, 0x43}, NumberedKey{21, 0x44}, NumberedKey{23, 0x85}, NumberedKey{24, 0x86},
};

constexpr std::uint8_t kDeleteScan = 0x53;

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
      events.push_back(Key(KeyStroke::Extended(kDeleteScan)));
    } else if (utf8_ && byte >= 0x80) {
      if (!HasCompleteUtf8(rest) && rest.size() < 4 && !giveUp) break;
      const Utf8Decoded decoded = DecodeUtf8(rest);
      taken = decoded.length;
      if (const auto cp437 = UnicodeToCp437(decoded.character))
        events.push_back(Key(KeyStroke::Character(*cp437)));
    } else {
      events.push_back(Key(KeyStroke::Character(byte)));
    }
    rest.remove_prefix(taken);
  }
  held_.erase(0, held_.size() - rest.size());
}

}  // namespace zdn
