// SPDX-License-Identifier: MIT
// A length-prefixed string of code page 437 characters with a fixed capacity, as every text of
// the program is kept: assigning a longer text keeps its first `Capacity` characters.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

namespace zdn {

template <std::size_t Capacity>
class CountedString {
  static_assert(Capacity >= 1 && Capacity <= 255, "the length is one byte");

 public:
  CountedString() = default;
  // Implicit, so that a text goes wherever a counted string is wanted, cut to the capacity, as
  // the DOS program's strings took any text assigned to them.
  CountedString(std::string_view text) { Assign(text); }  // NOLINT

  void Assign(std::string_view text) {
    length_ = static_cast<std::uint8_t>(text.size() < Capacity ? text.size() : Capacity);
    text.copy(chars_.data(), length_);
  }
  std::string_view View() const { return {chars_.data(), length_}; }
  std::span<char> Chars() { return {chars_.data(), length_}; }
  bool Empty() const { return length_ == 0; }
  static constexpr std::size_t capacity = Capacity;

 private:
  std::uint8_t length_ = 0;
  std::array<char, Capacity> chars_{};
};

}  // namespace zdn
