// SPDX-License-Identifier: MIT
#include "displays/window/window_icon.h"

#include <png.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace zdn {
namespace {

// Decodes the PNG built into the program to a block of RGB pixels and hands it to SDL as the
// window's icon; a failure at any step leaves the window without one.
constexpr unsigned char kIconPng[] = {
#include "window_icon_png.inc"
};

}  // namespace

void SetWindowIcon(SDL_Window* window) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, kIconPng, sizeof kIconPng)) return;
  image.format = PNG_FORMAT_RGB;
  std::vector<std::uint8_t> pixels(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) {
    png_image_free(&image);
    return;
  }
  const int width = static_cast<int>(image.width), height = static_cast<int>(image.height);
  // The surface borrows `pixels` instead of copying them, so the vector has to outlive it;
  // SDL_SetWindowIcon keeps a copy of its own.
  SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), width, height, 24,
                                                         3 * width, SDL_PIXELFORMAT_RGB24);
  if (icon == nullptr) return;  // a window without an icon is still a window
  SDL_SetWindowIcon(window, icon);
  SDL_FreeSurface(icon);
}

}  // namespace zdn
