// SPDX-License-Identifier: MIT
// crunch_screen INPUT OUTPUT
// Crunches an 80-column screen file into the stream the program decodes at run time. A
// malformed screen file stops the build with the reason.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <vector>

#include "screen_cruncher.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: crunch_screen INPUT OUTPUT\n");
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "crunch_screen: cannot read %s\n", argv[1]);
    return 1;
  }
  const std::vector<std::uint8_t> screen((std::istreambuf_iterator<char>(in)),
                                         std::istreambuf_iterator<char>());
  const zdn::CrunchResult result = zdn::CrunchScreen(screen);
  if (!result.error.empty()) {
    std::fprintf(stderr, "crunch_screen: %s: %s\n", argv[1], result.error.c_str());
    return 1;
  }
  std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(result.stream.data()),
            static_cast<std::streamsize>(result.stream.size()));
  out.close();
  if (!out) {
    std::fprintf(stderr, "crunch_screen: cannot write %s\n", argv[2]);
    std::remove(argv[2]);
    return 1;
  }
  return 0;
}
