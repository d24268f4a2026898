// SPDX-License-Identifier: MIT
// One option of the command line as a row of a table: its name, what --help calls its value,
// its line of --help, and how it takes a value into the settings it fills. The helpers below
// make the usual kinds of option from the field they fill, so that each option is named once.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace zdn {

template <typename Settings>
struct Option {
  std::string_view name;   // "--node"
  std::string_view value;  // what --help calls its value ("N"); empty for a flag, which takes none
  std::string_view help;   // its line in --help and the manual page
  // Takes the value given (empty for a flag) into the settings. A value the option does not
  // take is left out, and what it takes comes back instead ("a whole number from 0 to 9").
  std::optional<std::string> (*take)(Settings& settings, std::string_view value);
};

template <typename T>
struct Word {
  std::string_view word;
  T value;
};

// "a, b or c" of the words that `wordOf` gives for each entry of `list`.
template <typename List, typename WordOf>
std::string Alternatives(const List& list, WordOf wordOf) {
  std::string text;
  std::size_t i = 0;
  for (const auto& entry : list) {
    if (i > 0) text += i + 1 == std::size(list) ? " or " : ", ";
    text += wordOf(entry);
    ++i;
  }
  return text;
}

// A whole number from `lowest` to `highest`, written in decimal digits only.
std::optional<int> WholeNumber(std::string_view text, int lowest, int highest);

// The helpers fill the field `kField` of the settings, or of a base of them.

template <auto kField, typename Settings>
std::optional<std::string> TakeFlag(Settings& settings, std::string_view) {
  settings.*kField = true;
  return std::nullopt;
}

template <auto kField, typename Settings>
std::optional<std::string> TakePath(Settings& settings, std::string_view value) {
  settings.*kField = std::filesystem::path(value);
  return std::nullopt;
}

template <auto kField, int kHighest, typename Settings>
std::optional<std::string> TakeNumber(Settings& settings, std::string_view value) {
  const std::optional<int> number = WholeNumber(value, 0, kHighest);
  if (!number) return "a whole number from 0 to " + std::to_string(kHighest);
  settings.*kField = *number;
  return std::nullopt;
}

// One of the words of `kWords`, an array of Word.
template <auto kField, const auto& kWords, typename Settings>
std::optional<std::string> TakeWord(Settings& settings, std::string_view value) {
  for (const auto& word : kWords)
    if (word.word == value) {
      settings.*kField = word.value;
      return std::nullopt;
    }
  return Alternatives(kWords, [](const auto& word) { return std::string(word.word); });
}

}  // namespace zdn
