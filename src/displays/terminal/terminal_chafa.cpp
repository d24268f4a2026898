// SPDX-License-Identifier: MIT
#include <chafa.h>

#include "displays/ansi/sixel_picture.h"
#include "displays/terminal/terminal_image.h"
#include "displays/terminal/terminal_picture.h"

namespace zdn {
namespace {

Rgb Unpack(guint32 packed) {
  return {static_cast<std::uint8_t>(packed >> 16), static_cast<std::uint8_t>(packed >> 8),
          static_cast<std::uint8_t>(packed)};
}

ChafaCanvasMode CanvasMode(ColourDepth depth) {
  switch (depth) {
    case ColourDepth::Palette256:
      return CHAFA_CANVAS_MODE_INDEXED_240;  // the cube and the gray ramp, as the text has
    case ColourDepth::TrueColour:
    case ColourDepth::Guess:
    case ColourDepth::Palette16:
      break;
  }
  // For 16 colours too: the cells' colours then go to the VGA's own 16 once, as the text's
  // do. libchafa's 16 are a terminal theme's, and going through them first turned light red
  // into dark red.
  return CHAFA_CANVAS_MODE_TRUECOLOR;
}

// A canvas of `columns` x `rows` cells that draws the DAC's own colours: no contrast
// stretching and no dithering, since the picture holds 256 colours at most (as the sixel
// encoder's). `configure` sets the symbols.
template <typename Configure>
ChafaCanvas* NewPlainCanvas(int columns, int rows, Configure configure) {
  ChafaCanvasConfig* config = chafa_canvas_config_new();
  chafa_canvas_config_set_geometry(config, columns, rows);
  configure(config);
  chafa_canvas_config_set_preprocessing_enabled(config, FALSE);
  chafa_canvas_config_set_dither_mode(config, CHAFA_DITHER_MODE_NONE);
  ChafaCanvas* canvas = chafa_canvas_new(config);
  chafa_canvas_config_unref(config);
  return canvas;
}

class ChafaSymbolRenderer final : public PictureRenderer {
 public:
  explicit ChafaSymbolRenderer(Codeset codeset) {
    // The picture is small and drawn up to 60 times a second: threads would cost more than
    // they save.
    chafa_set_n_threads(1);
    symbols_ = chafa_symbol_map_new();
    switch (codeset) {
      case Codeset::Utf8:
        chafa_symbol_map_add_by_tags(
            symbols_,
            static_cast<ChafaSymbolTags>(CHAFA_SYMBOL_TAG_BLOCK | CHAFA_SYMBOL_TAG_SPACE));
        break;
      case Codeset::Cp437:
        // The halves, the full block and the shades of code page 437.
        for (gunichar symbol : {0x2580, 0x2584, 0x2588, 0x258C, 0x2590, 0x2591, 0x2592, 0x2593})
          chafa_symbol_map_add_by_range(symbols_, symbol, symbol);
        chafa_symbol_map_add_by_tags(symbols_, CHAFA_SYMBOL_TAG_SPACE);
        break;
      case Codeset::Ascii:
        chafa_symbol_map_add_by_tags(
            symbols_,
            static_cast<ChafaSymbolTags>(CHAFA_SYMBOL_TAG_ASCII | CHAFA_SYMBOL_TAG_SPACE));
        break;
    }
    chafa_symbol_map_remove_by_tags(
        symbols_, static_cast<ChafaSymbolTags>(CHAFA_SYMBOL_TAG_WIDE | CHAFA_SYMBOL_TAG_BAD));
  }
  ~ChafaSymbolRenderer() override {
    if (canvas_ != nullptr) chafa_canvas_unref(canvas_);
    chafa_symbol_map_unref(symbols_);
  }
  ChafaSymbolRenderer(const ChafaSymbolRenderer&) = delete;
  ChafaSymbolRenderer& operator=(const ChafaSymbolRenderer&) = delete;

  void Draw(const PictureRgb& picture, CellArea area, ColourDepth depth, CellGrid& grid) override {
    Prepare(area, depth);
    chafa_canvas_draw_all_pixels(canvas_, CHAFA_PIXEL_RGB8, picture.data(), kScreenWidth,
                                 kScreenHeight, kScreenWidth * 3);
    for (int row = 0; row < area.rows; ++row) {
      for (int column = 0; column < area.columns; ++column) {
        gint foreground = 0, background = 0;
        chafa_canvas_get_colors_at(canvas_, column, row, &foreground, &background);
        const char32_t symbol = chafa_canvas_get_char_at(canvas_, column, row);
        grid.At(area.left + column, area.top + row) = {
            symbol, ToTerminalColour(Unpack(static_cast<guint32>(foreground)), depth),
            ToTerminalColour(Unpack(static_cast<guint32>(background)), depth)};
      }
    }
  }

 private:
  void Prepare(CellArea area, ColourDepth depth) {
    if (canvas_ != nullptr && area.columns == columns_ && area.rows == rows_ && depth == depth_)
      return;
    if (canvas_ != nullptr) chafa_canvas_unref(canvas_);
    canvas_ = NewPlainCanvas(area.columns, area.rows, [&](ChafaCanvasConfig* config) {
      chafa_canvas_config_set_canvas_mode(config, CanvasMode(depth));
      chafa_canvas_config_set_symbol_map(config, symbols_);
    });
    columns_ = area.columns;
    rows_ = area.rows;
    depth_ = depth;
  }

  ChafaSymbolMap* symbols_ = nullptr;
  ChafaCanvas* canvas_ = nullptr;
  int columns_ = 0, rows_ = 0;
  ColourDepth depth_ = ColourDepth::Guess;
};

// The shared sixel encoder, scaling the picture into the area's cells.
class ChafaSixelImage final : public PictureImage {
 public:
  void Append(const PictureRgb& picture, CellArea area, int cellWidth, int cellHeight,
              std::string& out) override {
    encoder_.Append(picture, kScreenHeight, area.columns, area.rows, cellWidth, cellHeight, out);
  }

  // Text written over a sixel image replaces it, cell by cell.
  void AppendRemoval(std::string&) const override {}

  bool NeedsRowBelow() const override { return true; }

 private:
  SixelEncoder encoder_;
};

}  // namespace

std::unique_ptr<PictureRenderer> MakeChafaSymbolRenderer(Codeset codeset) {
  return std::make_unique<ChafaSymbolRenderer>(codeset);
}

std::unique_ptr<PictureImage> MakeSixelImage() {
  return std::make_unique<ChafaSixelImage>();
}

}  // namespace zdn
