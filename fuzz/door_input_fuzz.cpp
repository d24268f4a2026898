// SPDX-License-Identifier: MIT
// Any bytes as what a BBS caller sends to the door, through the telnet layer and the key
// decoder. The first byte chooses telnet or not and UTF-8 or code page 437; the rest is the
// stream. What must hold: every event is a key the PC has, a Break or an answer; no more
// events than bytes; the replies to telnet stay bounded whatever the flood; and the same bytes
// give the same data and events fed whole or a byte at a time.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "displays/ansi/ansi_keys.h"
#include "displays/door/telnet.h"

namespace {

using zdn::AnsiEvent;
using zdn::AnsiKeyDecoder;
using zdn::TelnetLayer;

// Each option answered once, the terminal type asked once.
constexpr std::size_t kLongestReplies = 2 * 256 * 3 + 6;

void Check(bool holds) {
  if (!holds) std::abort();
}

struct Decoded {
  std::string data;
  std::string reply;
  std::vector<AnsiEvent> events;
};

Decoded Run(std::string_view bytes, bool telnet, bool utf8, bool byteByByte) {
  TelnetLayer layer;
  AnsiKeyDecoder decoder(zdn::CallerKeys(utf8));
  Decoded out;
  auto feed = [&](std::string_view read) {
    std::string data;
    if (telnet)
      layer.Feed(read, data, out.reply);
    else
      data = std::string(read);
    out.data += data;
    decoder.Feed(data, 0, out.events);
  };
  if (byteByByte)
    for (std::size_t at = 0; at < bytes.size(); ++at) feed(bytes.substr(at, 1));
  else
    feed(bytes);
  if (const auto at = decoder.GiveUpAt()) decoder.Expire(*at, out.events);
  Check(!decoder.GiveUpAt());
  if (telnet) {
    const auto size = layer.Size();
    Check(!size ||
          (size->columns >= 0 && size->columns <= 65535 && size->rows >= 0 && size->rows <= 65535));
  }
  return out;
}

void CheckEvent(const AnsiEvent& event) {
  switch (event.kind) {
    case AnsiEvent::Kind::Key:
      // A key without a character is one of the table's, or DoorWay's NUL and whatever scan
      // code the terminal sends; a character is never Ctrl+C, DEL or a line feed.
      Check(event.answer.empty());
      if (event.key.code != 0)
        Check(event.key.scan == 0 && event.key.code != 0x03 && event.key.code != 0x7F &&
              event.key.code != '\n');
      break;
    case AnsiEvent::Kind::Break:
      Check(event.key == zdn::KeyStroke{} && event.answer.empty());
      break;
    case AnsiEvent::Kind::Suspend:
      Check(false);  // a caller's Ctrl+Z is a key
      break;
    case AnsiEvent::Kind::Answer:
      Check(event.answer.size() >= 3 && event.answer.size() <= 128 && event.answer[0] == '\x1b');
      if (const auto report = zdn::ReadCursorReport(event.answer))
        Check(report->row >= 0 && report->column >= 0);
      break;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const bool telnet = (data[0] & 1) != 0, utf8 = (data[0] & 2) != 0;
  const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
  const Decoded whole = Run(bytes, telnet, utf8, false);
  Check(whole.data.size() <= bytes.size());
  Check(whole.events.size() <= bytes.size());
  Check(whole.reply.size() <= kLongestReplies);
  for (const AnsiEvent& event : whole.events) CheckEvent(event);
  if (bytes.size() <= 4096) {
    const Decoded split = Run(bytes, telnet, utf8, true);
    Check(split.data == whole.data);
    Check(split.reply == whole.reply);
    Check(split.events == whole.events);
  }
  return 0;
}
