// SPDX-License-Identifier: MIT
// draw_text_screens MENU_FILE CLOSING_FILE
// Draws the menu and closing screens and writes them as 80-column screen files, the form an
// ANSI-art editor opens. The files in assets/ came from here; edit the drawing and run it again.
#include <cstdio>
#include <fstream>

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
  if (argc != 3) {
    std::fprintf(stderr, "usage: draw_text_screens MENU_FILE CLOSING_FILE\n");
    return 2;
  }
  const bool written = WriteScreen(argv[1], zdn::drawing::DrawMenuScreen()) &&
                       WriteScreen(argv[2], zdn::drawing::DrawClosingScreen());
  return written ? 0 : 1;
}
