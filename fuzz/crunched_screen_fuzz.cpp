// SPDX-License-Identifier: MIT
// Any bytes and any byte count through the crunched-screen decoder, into a page between guard
// bytes. The input's first two bytes are the count, the third picks the page's size (mostly
// the 4000-byte text page), the rest is the stream. The decoder is given the stream twice: as
// a heap block of exactly the stream's size, and cut to the count in a block of exactly that
// size, so that a byte read past the count trips the address sanitizer; both decodes must
// agree with each other and with a plain model of the format written here from its table.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <span>
#include <vector>

#include "program/textscreens/crunched_screen.h"

namespace {

constexpr std::size_t kPageBytes = 4000;
constexpr std::size_t kGuard = 1024;
constexpr std::uint8_t kGuardByte = 0xA5;
constexpr std::uint8_t kBefore = 0x3C;  // what the page holds before the decode

void Check(bool holds) {
  if (!holds) std::abort();
}

// The format, cell by cell: what each byte does, with cells past the page dropped and a run
// whose operands the count cuts off not written.
std::vector<std::uint8_t> Model(std::span<const std::uint8_t> stream, std::size_t count,
                                std::size_t pageBytes) {
  std::vector<std::uint8_t> page(pageBytes, kBefore);
  count = std::min(count, stream.size());
  std::uint8_t attribute = 0;
  std::size_t cell = 0, lineStart = 0;
  auto put = [&](std::uint8_t character, std::size_t cells) {
    for (std::size_t k = 0; k < cells; ++k, ++cell) {
      if (2 * cell + 1 >= page.size()) continue;
      page[2 * cell] = character;
      page[2 * cell + 1] = attribute;
    }
  };
  for (std::size_t at = 0; at < count;) {
    const std::uint8_t b = stream[at];
    if (b >= 32) {
      put(b, 1);
      at += 1;
    } else if (b <= 15) {
      attribute = static_cast<std::uint8_t>((attribute & 0xF0) | b);
      at += 1;
    } else if (b <= 23) {
      attribute = static_cast<std::uint8_t>((attribute & 0x8F) | ((b - 16) << 4));
      at += 1;
    } else if (b == 24) {
      lineStart += 80;
      cell = lineStart;
      at += 1;
    } else if (b == 25) {
      if (count - at < 2) break;
      put(' ', std::size_t{stream[at + 1]} + 1);
      at += 2;
    } else if (b == 26) {
      if (count - at < 3) break;
      put(stream[at + 2], std::size_t{stream[at + 1]} + 1);
      at += 3;
    } else if (b == 27) {
      attribute ^= 0x80;
      at += 1;
    } else {
      at += 1;
    }
  }
  return page;
}

// Decodes into a page of `pageBytes` between guard bytes and returns the page.
std::vector<std::uint8_t> Decode(std::span<const std::uint8_t> stream, std::uint16_t count,
                                 std::size_t pageBytes) {
  std::vector<std::uint8_t> guarded(pageBytes + 2 * kGuard, kGuardByte);
  std::fill_n(guarded.begin() + kGuard, pageBytes, kBefore);
  zdn::DecodeCrunchedScreen(stream, std::span(guarded).subspan(kGuard, pageBytes), count);
  Check(std::all_of(guarded.begin(), guarded.begin() + kGuard,
                    [](std::uint8_t b) { return b == kGuardByte; }));
  Check(std::all_of(guarded.end() - kGuard, guarded.end(),
                    [](std::uint8_t b) { return b == kGuardByte; }));
  return {guarded.begin() + kGuard, guarded.end() - kGuard};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 3) return 0;
  const auto count = static_cast<std::uint16_t>(data[0] | data[1] << 8);
  // Mostly one text page; now and then a page of another size, odd sizes and none included.
  const std::size_t pageBytes = data[2] < 0xC0 ? kPageBytes : std::size_t{data[2]} % 0xC0 * 67;
  const std::size_t streamBytes = size - 3;

  const std::unique_ptr<std::uint8_t[]> whole(new std::uint8_t[streamBytes]);
  std::memcpy(whole.get(), data + 3, streamBytes);
  const std::span<const std::uint8_t> stream(whole.get(), streamBytes);

  const std::size_t cutBytes = std::min<std::size_t>(count, streamBytes);
  const std::unique_ptr<std::uint8_t[]> cut(new std::uint8_t[cutBytes]);
  std::memcpy(cut.get(), data + 3, cutBytes);

  const std::vector<std::uint8_t> fromWhole = Decode(stream, count, pageBytes);
  const std::vector<std::uint8_t> fromCut =
      Decode(std::span<const std::uint8_t>(cut.get(), cutBytes), count, pageBytes);
  Check(fromWhole == fromCut);
  Check(fromWhole == Model(stream, count, pageBytes));
  return 0;
}
