// SPDX-License-Identifier: MIT
// The title picture as sixels, through libchafa's encoder, for every ANSI terminal that draws
// them: a local terminal gets it scaled into the cells it covers, a CTerm caller gets the
// picture's own dots, each drawn 2 x 2 by the terminal.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "machine/hardware/machine.h"

typedef struct ChafaCanvas ChafaCanvas;
typedef struct ChafaTermInfo ChafaTermInfo;

namespace zdn {

// The frame buffer through the live DAC: 320 x 200 pixels of red, green, blue.
using PictureRgb = std::array<std::uint8_t, kFrameBufferBytes * 3>;
void RenderPicture(const Machine& machine, PictureRgb& rgb);

class SixelEncoder {
 public:
  SixelEncoder();
  ~SixelEncoder();
  SixelEncoder(const SixelEncoder&) = delete;
  SixelEncoder& operator=(const SixelEncoder&) = delete;

  // The top `pictureRows` rows of the picture, scaled into `columns` x `rows` cells of
  // `cellWidth` x `cellHeight` dots, as one sixel image.
  void Append(const PictureRgb& picture, int pictureRows, int columns, int rows, int cellWidth,
              int cellHeight, std::string& out);

 private:
  ChafaTermInfo* terminal_ = nullptr;
  ChafaCanvas* canvas_ = nullptr;
  int columns_ = 0, rows_ = 0, cellWidth_ = 0, cellHeight_ = 0;
};

// The rows a CTerm is sent: whole bands of six. A CTerm scrolls the screen for a band that
// would reach below its last row, and 200 rows drawn 2 x 2 end 4 dots short of a band.
inline constexpr int kCtermSixelRows = kScreenHeight / 6 * 6;

// The picture for a CTerm on its 640 x 400 screen (80 x 25 cells of 8 x 16 dots): its own
// 320 x 198 dots, each drawn 2 x 2 by the raster attributes, from the screen's top-left corner.
void AppendCtermSixel(SixelEncoder& encoder, const PictureRgb& picture, std::string& out);

}  // namespace zdn
