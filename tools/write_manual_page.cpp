// SPDX-License-Identifier: MIT
// write_manual_page SOURCE PAGE
// Writes the manual page: SOURCE with its OPTIONS line replaced by the options of the
// command line, in the words of --help. The build runs it.
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>

#include "host/usage_text.h"

namespace {

constexpr std::string_view kOptionsLine = ".\\\" OPTIONS:";

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: write_manual_page SOURCE PAGE\n");
    return 2;
  }
  std::ifstream in(argv[1]);
  std::ostringstream page;
  bool placed = false;
  for (std::string line; std::getline(in, line);) {
    if (line.starts_with(kOptionsLine)) {
      page << zdn::ManualPageOptions();
      placed = true;
    } else {
      page << line << '\n';
    }
  }
  if (!in.eof() || !placed) {
    std::fprintf(stderr, "write_manual_page: %s has no line \"%s\"\n", argv[1],
                 std::string(kOptionsLine).c_str());
    return 1;
  }
  std::ofstream out(argv[2], std::ios::trunc);
  out << page.str();
  out.close();
  if (!out) {
    std::fprintf(stderr, "write_manual_page: cannot write %s\n", argv[2]);
    return 1;
  }
  return 0;
}
