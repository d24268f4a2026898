// SPDX-License-Identifier: MIT
#include "displays/ansi/far_end_probe.h"

#include <algorithm>
#include <charconv>
#include <vector>

namespace zdn {
namespace {

constexpr std::string_view kCtermAttributes = "=67;84;101;114;109";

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

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Hexadecimal text back into its bytes; nothing when it is not that.
std::string FromHex(std::string_view hex) {
  std::string text;
  if (hex.size() % 2 != 0) return {};
  for (std::size_t at = 0; at < hex.size(); at += 2) {
    const int high = HexDigit(hex[at]), low = HexDigit(hex[at + 1]);
    if (high < 0 || low < 0) return {};
    text += static_cast<char>(high * 16 + low);
  }
  return text;
}

// "DCS 1 + r name=value ST": a capability the terminal has.
void TakeCapability(std::string_view body, FarEnd& features) {
  const auto equals = body.find('=');
  const std::string name = FromHex(body.substr(0, equals));
  if (name == "RGB") features.directColour = true;
  if (name == "colors" && equals != std::string_view::npos) {
    const std::string value = FromHex(body.substr(equals + 1));
    int colours = 0;
    const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), colours);
    if (error == std::errc{} && end == value.data() + value.size() && colours > 0)
      features.colours = colours;
  }
}

}  // namespace

ColourDepth AnsweredColourDepth(ColourDepth guessed, const FarEnd& features) {
  if (guessed == ColourDepth::TrueColour) return guessed;
  if (features.directColour || features.colours >= (1 << 24)) return ColourDepth::TrueColour;
  if (features.colours >= 256) return ColourDepth::Palette256;
  return guessed;
}

std::string LocalTerminalQuestions(bool multiplexed) {
  std::string queries = "\x1b[?2026$p";  // synchronized output?
  if (!multiplexed) queries += "\x1b_Gi=31,s=1,v=1,a=q,t=d,f=24;AAAA\x1b\\";  // kitty graphics?
  queries += "\x1b[16t";  // cell size in pixels?
  // Its colours, by the capabilities' names in hexadecimal ("RGB", "colors"): terminfo entries
  // such as plain xterm's say 8 for terminals that take millions.
  queries += "\x1bP+q524742\x1b\\\x1bP+q636f6c6f7273\x1b\\";
  // And by what it keeps of a 24-bit background (DECRQSS): terminals that do not know
  // XTGETTCAP tell it so. The colours are set back at once.
  queries += "\x1b[48;2;1;2;3m\x1bP$qm\x1b\\\x1b[0m";
  queries += "\x1b[c";  // device attributes (sixel is 4)
  return queries;
}

bool InsideMultiplexer(const char* tmux, const char* sty, const char* term) {
  auto set = [](const char* value) { return value != nullptr && *value != '\0'; };
  const std::string_view name = term != nullptr ? term : "";
  return set(tmux) || set(sty) || name.starts_with("screen") || name.starts_with("tmux");
}

void TakeFarEndAnswer(std::string_view reply, FarEnd& features) {
  if (reply.starts_with("\x1b_G")) {
    if (reply.find(";OK") != std::string_view::npos) features.kittyGraphics = true;
    return;
  }
  if (reply.starts_with("\x1bP1+r") && reply.ends_with("\x1b\\")) {
    TakeCapability(reply.substr(5, reply.size() - 7), features);
    return;
  }
  if (reply.starts_with("\x1bP1$r") && reply.ends_with("m\x1b\\")) {
    // The background as the terminal keeps it: in 24 bits, or as one of 256.
    const std::string_view sgr = reply.substr(5, reply.size() - 7);
    if (sgr.find("48:2:") != std::string_view::npos || sgr.find("48;2;") != std::string_view::npos)
      features.directColour = true;
    else if (sgr.find("48:5:") != std::string_view::npos ||
             sgr.find("48;5;") != std::string_view::npos)
      features.colours = std::max(features.colours, 256);
    return;
  }
  if (!reply.starts_with("\x1b[") || reply.size() < 3) return;
  const char final = reply.back();
  std::string_view body = reply.substr(2, reply.size() - 3);
  if (final == 'y' && body.starts_with("?2026;")) {
    const auto numbers = Numbers(body.substr(6));
    // 1 set, 2 reset: the terminal has the mode; 0 unknown, 4 permanently off.
    features.synchronizedOutput = !numbers.empty() && (numbers[0] == 1 || numbers[0] == 2);
  } else if (final == 't') {
    const auto numbers = Numbers(body);
    auto usable = [](int pixels) { return pixels >= 1 && pixels <= kLargestCellPixels; };
    if (numbers.size() == 3 && numbers[0] == 6 && usable(numbers[1]) && usable(numbers[2])) {
      features.cellPixelHeight = numbers[1];
      features.cellPixelWidth = numbers[2];
    }
  } else if (final == 'c' && !body.empty() &&
             std::string_view("=?<>").find(body[0]) != std::string_view::npos) {
    // Device attributes: "?..." a VT terminal's, "=67;84;101;114;109..." a CTerm's, and then
    // "<..." the CTerm's features.
    features.answered = true;
    const auto numbers = Numbers(body.substr(1));
    auto lists = [&numbers](int feature) {
      return std::find(numbers.begin(), numbers.end(), feature) != numbers.end();
    };
    if (body.starts_with(kCtermAttributes)) features.cterm = true;
    if (body[0] == '?' && lists(4)) features.sixel = true;
    if (body[0] == '<' && features.cterm) {
      features.paletteChanges = lists(3);
      features.sixel = lists(4);
    }
  }
}

}  // namespace zdn
