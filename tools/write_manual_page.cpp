// SPDX-License-Identifier: MIT
// write_manual_page SOURCE PAGE
// Writes the manual page: SOURCE with its OPTIONS line replaced by the options of the
// command line and its EXIT STATUS line by the table of exit statuses, in the words of --help.
// The build runs it.
#include <array>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>

#include "host/usage_text.h"

namespace {

struct MadeSection {
  std::string_view line;  // the comment line in SOURCE that the section takes the place of
  std::string (*make)();
};

constexpr std::array kMadeSections = {
    MadeSection{".\\\" OPTIONS:", zdn::ManualPageOptions},
    MadeSection{".\\\" EXIT STATUS:", zdn::ManualPageExitStatus},
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: write_manual_page SOURCE PAGE\n");
    return 2;
  }
  std::ifstream in(argv[1]);
  std::ostringstream page;
  std::array<bool, kMadeSections.size()> placed{};
  for (std::string line; std::getline(in, line);) {
    bool made = false;
    for (std::size_t i = 0; i < kMadeSections.size() && !made; ++i) {
      if (!line.starts_with(kMadeSections[i].line)) continue;
      page << kMadeSections[i].make();
      placed[i] = made = true;
    }
    if (!made) page << line << '\n';
  }
  for (std::size_t i = 0; i < kMadeSections.size(); ++i) {
    if (in.eof() && placed[i]) continue;
    std::fprintf(stderr, "write_manual_page: %s has no line \"%s\"\n", argv[1],
                 std::string(kMadeSections[i].line).c_str());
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
