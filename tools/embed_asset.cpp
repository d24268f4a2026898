// SPDX-License-Identifier: MIT
// embed_asset INPUT OUTPUT SYMBOL
// Writes OUTPUT as a header holding the bytes of INPUT as an inline constexpr array.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

// Reads the whole input into memory, because the array's size is written ahead of its elements,
// then prints each byte as a decimal number. Wrong usage returns 2, a file error 1.
int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: embed_asset INPUT OUTPUT SYMBOL\n");
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "embed_asset: cannot read %s\n", argv[1]);
    return 1;
  }
  // The extra parentheses keep this from being parsed as a function declaration; stream buffer
  // iterators do not skip whitespace bytes.
  std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)),
                                   std::istreambuf_iterator<char>());
  std::ofstream out(argv[2], std::ios::binary);
  out << "// Generated from " << argv[1] << " by embed_asset; edit the asset, not this file.\n"
      << "#pragma once\n#include <array>\n#include <cstdint>\n\nnamespace zdn {\n"
      << "inline constexpr std::array<std::uint8_t, " << bytes.size() << "> " << argv[3] << " = {";
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (i % 16 == 0) out << "\n    ";
    // Without the cast the stream would print a character: byte 65 has to come out as 65, not A.
    out << static_cast<unsigned>(bytes[i]) << ",";
  }
  out << "\n};\n}  // namespace zdn\n";
  if (!out) {
    std::fprintf(stderr, "embed_asset: cannot write %s\n", argv[2]);
    return 1;
  }
  return 0;
}
