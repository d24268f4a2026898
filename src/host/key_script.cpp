// SPDX-License-Identifier: MIT
#include "host/key_script.h"

#include <cctype>
#include <charconv>

#include "machine/dos/cp437.h"
#include "machine/dos/message_text.h"

namespace zdn {
namespace {

// One day, 86,400,000 ms: the most a single wait:N may hold, the limit itself included.
constexpr std::int64_t kLongestWaitMs = 24LL * 60 * 60 * 1000;
// All waits of a script together: far below what machine time can count.
constexpr std::int64_t kLongestWaitsMs = 1000 * kLongestWaitMs;
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// TakeWord ends a word at these characters and SkipBlanksAndComments steps over them, so both must
// use the same set.
bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f';
}

// Reads a script once from front to back; pos_, line_ and waitsMs_ carry on from token to token,
// so a Parser serves one Run. It holds only a view, and the text must outlive it; the tokens and
// errors copy what they keep.
class Parser {
 public:
  explicit Parser(std::string_view text) : text_(text) {
    // Some editors start UTF-8 text with the byte-order mark; it is not part of the script.
    if (text_.starts_with(kByteOrderMark)) text_.remove_prefix(kByteOrderMark.size());
  }

  // Stops at the first error. The tokens read before it stay in the result, so a caller must look
  // at `error` before using them. An empty script gives no tokens and no error.
  KeyScript Run() {
    KeyScript script;
    while (true) {
      SkipBlanksAndComments();
      if (pos_ >= text_.size()) break;
      // Kept before parsing, because a quoted text may run over several lines and its tokens carry
      // the line it starts on.
      const int line = line_;
      if (text_[pos_] == '"') {
        if (!ParseText(script.tokens, line, script.error)) return script;
        continue;
      }
      const std::string_view word = TakeWord();
      if (auto error = ParseWord(word, line, script.tokens, waitsMs_)) {
        script.error = std::move(error);
        return script;
      }
    }
    return script;
  }

 private:
  // A comment is skipped up to its newline but not past it, so that the next turn of the loop
  // counts the line.
  void SkipBlanksAndComments() {
    while (pos_ < text_.size()) {
      const char c = text_[pos_];
      if (c == '\n') ++line_;
      if (IsBlank(c)) {
        ++pos_;
      } else if (c == '#') {
        while (pos_ < text_.size() && text_[pos_] != '\n') ++pos_;
      } else {
        break;
      }
    }
  }

  // A '#' ends a word even without a blank before it: `wait:5#note` gives `wait:5`. A quote does
  // not, so a text needs a blank between it and the word before it.
  std::string_view TakeWord() {
    const std::size_t start = pos_;
    while (pos_ < text_.size() && !IsBlank(text_[pos_]) && text_[pos_] != '#') ++pos_;
    return text_.substr(start, pos_ - start);
  }

  // Works in two passes: the first finds the closing quote and resolves escapes byte by byte,
  // which cannot split a character because UTF-8 uses no ASCII byte inside a longer sequence. The
  // second decodes the result into one key per character.
  bool ParseText(std::vector<ScriptToken>& tokens, int line, std::optional<KeyScriptError>& error) {
    const std::size_t start = pos_++;
    std::string utf8;
    while (true) {
      if (pos_ >= text_.size()) {
        error = KeyScriptError{line, std::string(text_.substr(start, 20)), "unterminated text"};
        return false;
      }
      char c = text_[pos_++];
      if (c == '"') break;
      if (c == '\n') ++line_;
      if (c == '\\') {
        // The error gives the line of the backslash, not that of the opening quote.
        if (pos_ >= text_.size() || (text_[pos_] != '"' && text_[pos_] != '\\')) {
          error = KeyScriptError{line_, std::string(text_.substr(pos_ - 1, 2)),
                                 "only \\\" and \\\\ may follow a backslash"};
          return false;
        }
        c = text_[pos_++];
      }
      utf8 += c;
    }
    for (std::string_view rest = utf8; !rest.empty();) {
      const auto [character, length] = DecodeUtf8(rest);
      // U+FFFD stands for bytes that do not decode, but a script may also contain that character
      // itself; its own three bytes tell the two apart.
      if (character == U'\uFFFD' && rest.substr(0, length) != "\xEF\xBF\xBD") {
        error = KeyScriptError{line, std::string(rest.substr(0, length)), "not UTF-8 text"};
        return false;
      }
      // Text types what a terminal types: a character that code page 437 lacks, or whose
      // picture stands for a control code (☺ is Ctrl+A, ← is Esc), is a "?"; control keys
      // have names.
      tokens.push_back(
          {ScriptToken::Kind::Key, KeyStroke::Character(TypedCode(character)), 0, {}, line});
      rest.remove_prefix(length);
    }
    return true;
  }

  static std::optional<KeyScriptError> ParseWord(std::string_view word, int line,
                                                 std::vector<ScriptToken>& tokens,
                                                 std::int64_t& waitsMs) {
    const std::string token(word);
    if (word == "Break") {
      tokens.push_back({ScriptToken::Kind::Break, {}, 0, {}, line});
      return std::nullopt;
    }
    if (word.starts_with("wait:")) {
      const std::string_view digits = word.substr(5);
      std::int64_t ms = -1;
      // from_chars stops at the first character that does not fit, so `5s` is caught by the end
      // check, `-5` by the sign check and too many digits by `ec`.
      const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), ms);
      if (digits.empty() || ec != std::errc{} || end != digits.data() + digits.size() || ms < 0 ||
          ms > kLongestWaitMs)
        return KeyScriptError{line, token, "wait takes a whole number of milliseconds"};
      waitsMs += ms;
      // Checked after every addition of at most one day, so the sum cannot overflow before it is
      // refused.
      if (waitsMs > kLongestWaitsMs)
        return KeyScriptError{line, token, "the waits add up to more than 1000 days"};
      tokens.push_back({ScriptToken::Kind::Wait, {}, ms, {}, line});
      return std::nullopt;
    }
    if (word.starts_with("snap:")) {
      const std::string_view name = word.substr(5);
      if (!IsValidSnapshotName(name))
        return KeyScriptError{line, token,
                              "a snapshot name is letters, digits, '-' and '_' (at most 64)"};
      tokens.push_back({ScriptToken::Kind::Snap, {}, 0, std::string(name), line});
      return std::nullopt;
    }
    if (auto key = KeyByName(word)) {
      tokens.push_back({ScriptToken::Kind::Key, *key, 0, {}, line});
      return std::nullopt;
    }
    return KeyScriptError{line, token, "not a key name, text, wait:N or snap:NAME"};
  }

  std::string_view text_;
  std::size_t pos_ = 0;
  int line_ = 1;
  std::int64_t waitsMs_ = 0;
};

}  // namespace

std::string KeyScriptError::Describe() const {
  return "line " + std::to_string(line) + ": \"" + PrintableText(token) + "\": " + message;
}

KeyScript ParseKeyScript(std::string_view text) {
  return Parser(text).Run();
}

bool IsValidSnapshotName(std::string_view name) {
  if (name.empty() || name.size() > 64) return false;
  // The cast matters: isalnum is undefined for a negative value, which a non-ASCII byte can be in
  // a plain char.
  for (char c : name)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-' && c != '_') return false;
  return true;
}

}  // namespace zdn
