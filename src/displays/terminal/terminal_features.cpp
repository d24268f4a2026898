/*
 * Sorts one terminal reply by its opening and final bytes and records what it shows in the
 * caller's TerminalFeatures. Replies may come in any order, and one of no known form changes
 * nothing.
 */
#include "displays/terminal/terminal_features.h"

#include <charconv>
#include <vector>

namespace zdn {
namespace {

// An empty or unreadable field becomes -1, so later fields keep their positions. Reading stops at
// the first character that is no digit: "2$" gives 2.
std::vector<int> Numbers(std::string_view text) {
  std::vector<int> numbers;
  while (!text.empty()) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    numbers.push_back(error == std::errc{} ? value : -1);
    const auto next = text.find(';');
    if (next == std::string_view::npos) break;
    text.remove_prefix(next + 1);
  }
  return numbers;
}

}  // namespace

void TakeFeatureReply(std::string_view reply, TerminalFeatures& features) {
  if (reply.starts_with("\x1b_G")) {
    if (reply.find(";OK") != std::string_view::npos) features.kittyGraphics = true;
    return;
  }
  // The size check keeps size() - 3 below from wrapping round.
  if (!reply.starts_with("\x1b[") || reply.size() < 3) return;
  const char final = reply.back();
  std::string_view body = reply.substr(2, reply.size() - 3);
  if (final == 'y' && body.starts_with("?2026;")) {
    const auto numbers = Numbers(body.substr(6));
    // 1 set, 2 reset: the terminal has the mode; 0 unknown, 4 permanently off.
    features.synchronizedOutput = !numbers.empty() && (numbers[0] == 1 || numbers[0] == 2);
  } else if (final == 't') {
    const auto numbers = Numbers(body);
    // Height comes before width: "6;16;8" gives cells 8 wide and 16 high.
    if (numbers.size() == 3 && numbers[0] == 6 && numbers[1] > 0 && numbers[2] > 0) {
      features.cellPixelHeight = numbers[1];
      features.cellPixelWidth = numbers[2];
    }
  } else if (final == 'c' && body.starts_with('?')) {
    features.answered = true;
    for (int number : Numbers(body.substr(1)))
      if (number == 4) features.sixel = true;
  }
}

}  // namespace zdn
