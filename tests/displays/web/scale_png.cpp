// SPDX-License-Identifier: MIT
// scale_png IN.png WIDTH HEIGHT OUT.png: a headless snapshot scaled as the web page scales it,
// so that the browser tests compare the canvas with the very dots the page should show.
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "displays/render/picture_scaler.h"
#include "displays/render/png_file.h"

int main(int argc, char** argv) {
  if (argc != 5) {
    std::fprintf(stderr, "usage: scale_png IN.png WIDTH HEIGHT OUT.png\n");
    return 2;
  }
  const int width = std::atoi(argv[2]), height = std::atoi(argv[3]);
  const std::optional<zdn::Picture> picture = zdn::ReadPng(argv[1]);
  if (!picture || width <= 0 || height <= 0) {
    std::fprintf(stderr, "scale_png: cannot read %s, or no size given\n", argv[1]);
    return 1;
  }
  const std::string problem = zdn::WritePng(argv[4], zdn::ScalePicture(*picture, width, height));
  if (!problem.empty()) {
    std::fprintf(stderr, "scale_png: %s\n", problem.c_str());
    return 1;
  }
  return 0;
}
