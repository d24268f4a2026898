// SPDX-License-Identifier: MIT
// Any bytes as what a terminal sends, through the key decoder. The input is the byte stream
// itself; its own bytes also decide how it is cut into reads and where the reads pause long
// enough for held bytes to be given up, so seeds are plain terminal input. What must hold:
// every event is a key the PC has, a Break, a Suspend or an answer that starts with Esc; no
// more events than bytes; held bytes are given up at their time and not before, and nothing is
// held once that time has passed; and the same bytes give the same events however they are
// cut into reads, as long as no pause comes between them.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "displays/ansi/ansi_keys.h"

namespace {

using zdn::AnsiEvent;
using zdn::AnsiKeyDecoder;
using Events = std::vector<AnsiEvent>;

// An answer longer than this is dropped whole, so reads cut differently may then differ.
constexpr std::size_t kLongestAnswer = 4096;
// Fed a byte at a time, an unfinished answer is looked through again at every byte; beyond
// this length that check costs more fuzzing time than it is worth.
constexpr std::size_t kLongestByteByByte = 1024;
constexpr std::int64_t kTimeout = zdn::KeyProfile{}.loneEscapeNs;

// Up, Down, Left, Right, Home, End, PgUp, PgDn, Ins, Del, F1 to F10, F11, F12, Shift+Tab.
constexpr std::array<std::uint8_t, 23> kScanCodes = {
    72, 80, 75, 77, 71, 79, 73, 81, 82, 83, 59, 60, 61, 62, 63, 64, 65, 66, 67, 68, 133, 134, 15};

// Alt with a letter (the keyboard's three rows of them), a digit, "-" or "=".
bool IsAltScan(std::uint8_t scan) {
  return (scan >= 0x10 && scan <= 0x19) || (scan >= 0x1E && scan <= 0x26) ||
         (scan >= 0x2C && scan <= 0x32) || (scan >= 0x78 && scan <= 0x83);
}

void Check(bool holds) {
  if (!holds) std::abort();
}

void CheckEvent(const AnsiEvent& event) {
  switch (event.kind) {
    case AnsiEvent::Kind::Key:
      Check(event.answer.empty());
      if (event.key.code == 0) {
        Check(std::find(kScanCodes.begin(), kScanCodes.end(), event.key.scan) != kScanCodes.end() ||
              IsAltScan(event.key.scan));
      } else {
        Check(event.key.scan == 0);
        // Ctrl+C, Ctrl+Z and the terminal's DEL never reach the PC as characters.
        Check(event.key.code != 0x03 && event.key.code != 0x1A && event.key.code != 0x7F);
      }
      break;
    case AnsiEvent::Kind::Answer:
      Check(!event.answer.empty() && event.answer[0] == '\x1b' &&
            event.answer.size() <= kLongestAnswer);
      Check(event.key == zdn::KeyStroke{});
      break;
    case AnsiEvent::Kind::Break:
    case AnsiEvent::Kind::Suspend:
      Check(event.answer.empty() && event.key == zdn::KeyStroke{});
      break;
  }
}

// Feeds `reads` at `now`, one after another, then lets the held bytes' time pass.
void FeedAndFinish(AnsiKeyDecoder& decoder, std::int64_t& now,
                   const std::vector<std::string_view>& reads, Events& events) {
  for (std::string_view read : reads) {
    decoder.Feed(read, now, events);
    if (const auto at = decoder.GiveUpAt()) Check(*at == now + kTimeout);
  }
  if (const auto at = decoder.GiveUpAt()) {
    const std::size_t before = events.size();
    decoder.Expire(*at - 1, events);
    Check(events.size() == before);  // not given up early
    Check(decoder.GiveUpAt() == at);
    now = *at;
    decoder.Expire(now, events);
  }
  Check(!decoder.GiveUpAt());
}

Events Whole(std::string_view bytes) {
  AnsiKeyDecoder decoder(zdn::LocalTerminalKeys(zdn::Codeset::Utf8));
  Events events;
  std::int64_t now = 1'000'000'000;
  FeedAndFinish(decoder, now, {bytes}, events);
  return events;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const bool comparable = size < kLongestAnswer;

  // All at once.
  const Events whole = Whole(bytes);
  Check(whole.size() <= size);
  for (const AnsiEvent& event : whole) CheckEvent(event);

  // One byte a read, with no pause between them: the same events.
  if (size <= kLongestByteByByte) {
    std::vector<std::string_view> single;
    for (std::size_t at = 0; at < size; ++at) single.push_back(bytes.substr(at, 1));
    AnsiKeyDecoder decoder(zdn::LocalTerminalKeys(zdn::Codeset::Utf8));
    Events events;
    std::int64_t now = 5'000'000'000;
    FeedAndFinish(decoder, now, single, events);
    Check(events == whole);
  }

  // Reads of 1 to 8 bytes, each byte's low bits giving the length of the read it starts; a
  // read that starts with a byte whose top bit is set comes after a pause. Each stretch between
  // pauses decodes as if it came alone.
  AnsiKeyDecoder decoder(zdn::LocalTerminalKeys(zdn::Codeset::Utf8));
  Events events;
  Events expected;
  std::int64_t now = 9'000'000'000;
  std::size_t stretchStart = 0;
  for (std::size_t at = 0; at < size;) {
    const auto lead = static_cast<std::uint8_t>(bytes[at]);
    const std::size_t length = std::min<std::size_t>(1 + (lead & 7), size - at);
    if ((lead & 0x80) != 0 && at > 0) {
      now += kTimeout + (lead & 0x40);
      decoder.Expire(now, events);
      Check(!decoder.GiveUpAt());
      if (comparable) {
        const Events stretch = Whole(bytes.substr(stretchStart, at - stretchStart));
        expected.insert(expected.end(), stretch.begin(), stretch.end());
      }
      stretchStart = at;
    } else {
      now += 1'000'000;  // well within the sequence timeout
      decoder.Expire(now, events);
    }
    decoder.Feed(bytes.substr(at, length), now, events);
    at += length;
  }
  FeedAndFinish(decoder, now, {}, events);
  Check(events.size() <= size);
  for (const AnsiEvent& event : events) CheckEvent(event);
  if (comparable) {
    const Events stretch = Whole(bytes.substr(stretchStart));
    expected.insert(expected.end(), stretch.begin(), stretch.end());
    Check(events == expected);
  }
  return 0;
}
