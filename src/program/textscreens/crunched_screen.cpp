// SPDX-License-Identifier: MIT
#include "program/textscreens/crunched_screen.h"

#include <algorithm>

namespace zdn {
namespace {

constexpr std::size_t kRowCells = 80;

// Where the decoder is on the page. Positions are cell numbers from the destination's start;
// they may run past its end, where writing stops but counting goes on.
struct DecodeState {
  std::span<std::uint8_t> page;
  std::uint8_t attribute = 0;
  std::size_t cell = 0;
  std::size_t lineStart = 0;

  void Put(std::uint8_t character, std::size_t count) {
    const std::size_t cellsOnPage = page.size() / 2;
    const std::size_t end = std::min(cell + count, std::max(cell, cellsOnPage));
    for (std::size_t at = cell; at < end; ++at) {
      page[2 * at] = character;
      page[2 * at + 1] = attribute;
    }
    cell += count;
  }
};

}  // namespace

void DecodeCrunchedScreen(std::span<const std::uint8_t> source, std::span<std::uint8_t> destination,
                          std::uint16_t byteCount) {
  const std::size_t count = std::min<std::size_t>(byteCount, source.size());
  DecodeState state{destination};
  std::size_t at = 0;
  while (at < count) {
    const std::uint8_t b = source[at];
    const CrunchCodeEntry entry = kCrunchCodes[b];
    if (entry.bytes > count - at) return;  // the count ends inside this run's operands
    switch (entry.code) {
      case CrunchCode::Character:
        state.Put(b, 1);
        break;
      case CrunchCode::Foreground:
        state.attribute = static_cast<std::uint8_t>((state.attribute & 0xF0) | b);
        break;
      case CrunchCode::Background:
        state.attribute =
            static_cast<std::uint8_t>((state.attribute & 0x8F) | ((b - kBackgroundCodeBase) << 4));
        break;
      case CrunchCode::NextLine:
        state.lineStart += kRowCells;
        state.cell = state.lineStart;
        break;
      case CrunchCode::SpaceRun:
        state.Put(' ', std::size_t{source[at + 1]} + 1);
        break;
      case CrunchCode::CharacterRun:
        state.Put(source[at + 2], std::size_t{source[at + 1]} + 1);
        break;
      case CrunchCode::BlinkToggle:
        state.attribute ^= 0x80;
        break;
      case CrunchCode::Nothing:
        break;
    }
    at += entry.bytes;
  }
}

}  // namespace zdn
