// SPDX-License-Identifier: MIT
// draw_text_screens menu|closing FILE
// Draws the menu or the closing screen and writes it as an 80-column screen file, the form an
// ANSI-art editor opens. The build draws the closing screen itself; assets/menu.bin came from
// here (`draw_text_screens menu assets/menu.bin`): edit its drawing and run it again.
#include <cstdio>
#include <fstream>
#include <string_view>

#include "screen_drawing.h"

namespace {

bool WriteScreen(const char* path, const zdn::drawing::Canvas& canvas) {
  const auto bytes = canvas.Bytes();
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  out.close();
  if (!out) std::fprintf(stderr, "draw_text_screens: cannot write %s\n", path);
  return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
  const std::string_view screen = argc == 3 ? argv[1] : "";
  if (screen != "menu" && screen != "closing") {
    std::fprintf(stderr, "usage: draw_text_screens menu|closing FILE\n");
    return 2;
  }
  const bool written = WriteScreen(argv[2], screen == "menu" ? zdn::drawing::DrawMenuScreen()
                                                             : zdn::drawing::DrawClosingScreen());
  return written ? 0 : 1;
}
