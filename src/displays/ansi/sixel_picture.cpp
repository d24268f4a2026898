// SPDX-License-Identifier: MIT
#include "displays/ansi/sixel_picture.h"

#include <chafa.h>

#include <string_view>

#include "machine/hardware/colour.h"

namespace zdn {

void RenderPicture(const Machine& machine, PictureRgb& rgb) {
  std::array<Rgb, 256> colours;
  for (int index = 0; index < 256; ++index)
    colours[static_cast<std::size_t>(index)] = DacColour(machine.dac, index);
  std::size_t out = 0;
  for (std::uint8_t index : machine.frameBuffer) {
    const Rgb& colour = colours[index];
    rgb[out++] = colour.red;
    rgb[out++] = colour.green;
    rgb[out++] = colour.blue;
  }
}

SixelEncoder::SixelEncoder() {
  // The picture is small and drawn up to 60 times a second: threads would cost more than they
  // save.
  chafa_set_n_threads(1);
  terminal_ = chafa_term_info_new();
  chafa_term_info_set_seq(terminal_, CHAFA_TERM_SEQ_BEGIN_SIXELS, "\x1bP%1;%2;%3q", nullptr);
  chafa_term_info_set_seq(terminal_, CHAFA_TERM_SEQ_END_SIXELS, "\x1b\\", nullptr);
}

SixelEncoder::~SixelEncoder() {
  if (canvas_ != nullptr) chafa_canvas_unref(canvas_);
  chafa_term_info_unref(terminal_);
}

void SixelEncoder::Append(const PictureRgb& picture, int pictureRows, int columns, int rows,
                          int cellWidth, int cellHeight, std::string& out) {
  if (canvas_ == nullptr || columns != columns_ || rows != rows_ || cellWidth != cellWidth_ ||
      cellHeight != cellHeight_) {
    if (canvas_ != nullptr) chafa_canvas_unref(canvas_);
    // The DAC's own colours: no contrast stretching and no dithering, since the picture holds
    // 256 colours at most.
    ChafaCanvasConfig* config = chafa_canvas_config_new();
    chafa_canvas_config_set_geometry(config, columns, rows);
    chafa_canvas_config_set_cell_geometry(config, cellWidth, cellHeight);
    chafa_canvas_config_set_pixel_mode(config, CHAFA_PIXEL_MODE_SIXELS);
    chafa_canvas_config_set_preprocessing_enabled(config, FALSE);
    chafa_canvas_config_set_dither_mode(config, CHAFA_DITHER_MODE_NONE);
    canvas_ = chafa_canvas_new(config);
    chafa_canvas_config_unref(config);
    columns_ = columns;
    rows_ = rows;
    cellWidth_ = cellWidth;
    cellHeight_ = cellHeight;
  }
  chafa_canvas_draw_all_pixels(canvas_, CHAFA_PIXEL_RGB8, picture.data(), kScreenWidth, pictureRows,
                               kScreenWidth * 3);
  GString* image = chafa_canvas_print(canvas_, terminal_);
  out.append(image->str, image->len);
  g_string_free(image, TRUE);
}

void AppendCtermSixel(SixelEncoder& encoder, const PictureRgb& picture, std::string& out) {
  // Cells of 4 x 6 dots make the canvas exactly the picture's dots: nothing is scaled here.
  std::string image;
  encoder.Append(picture, kCtermSixelRows, kScreenWidth / 4, kCtermSixelRows / 6, 4, 6, image);
  // A CTerm takes the raster attributes' aspect as the size of each dot: 2 x 2. (A VT340 or
  // xterm would take 2:2 as the square dots it is.)
  constexpr std::string_view kOwnDots = "\"1;1;";
  if (const auto at = image.find(kOwnDots); at != std::string::npos)
    image.replace(at, kOwnDots.size(), "\"2;2;");
  // A graphics new line after the last band would move below it, where the next band would
  // not fit: the screen would scroll.
  if (image.ends_with("-\x1b\\")) image.erase(image.size() - 3, 1);
  // From the top-left corner, in either of a CTerm's sixel modes (drawn from the cursor, or
  // from the corner); the cursor is wherever the image leaves it.
  out += "\x1b[1;1H";
  out += image;
}

}  // namespace zdn
