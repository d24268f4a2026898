// SPDX-License-Identifier: MIT
#include "displays/terminal/terminal_frame.h"

#include "displays/ansi/page_view.h"

namespace zdn {
namespace {

constexpr std::string_view kClearScreen = "\x1b[0m\x1b[2J";

}  // namespace

FrameComposer::FrameComposer(ColourDepth depth, ImageKind images, Codeset codeset)
    : depth_(depth),
      encoder_(LocalTerminalEncoding(depth, codeset)),
      symbols_(MakeChafaSymbolRenderer(codeset)),
      image_(MakePictureImage(images)),
      picture_(std::make_unique<PictureRgb>()),
      imageSource_(std::make_unique<ImageSource>()) {}

void FrameComposer::Forget() {
  encoder_.Forget();
  imageSource_->valid = false;
}

void FrameComposer::Compose(const Machine& machine, TerminalSize size, bool blinkShown,
                            bool synchronized, std::string& out) {
  if (grid_.columns() != size.columns || grid_.rows() != size.rows)
    grid_ = CellGrid(size.columns, size.rows);
  grid_.Fill(BorderCell(machine, depth_));
  CursorPlacement cursor;
  const bool asImage = machine.mode == VideoMode::Graphics && image_ != nullptr &&
                       ImageFits(size, image_->NeedsRowBelow());
  std::string image;
  if (machine.mode == VideoMode::Text) {
    const CellArea area = view_.Follow(machine, size.columns, size.rows);
    DrawPage(machine, TerminalPageColours(machine.dac, depth_), blinkShown, area, grid_);
    if (machine.CursorVisible())
      cursor = {true, area.left + machine.cursor.column, area.top + machine.cursor.row};
  } else if (asImage) {
    const CellArea area = PictureArea(size, image_->NeedsRowBelow());
    const int cellWidth = size.pixelWidth / size.columns;
    const int cellHeight = size.pixelHeight / size.rows;
    // Where the image is placed anew, its cells are drawn first as the border is: the image
    // may leave a few pixels of them uncovered (a sixel image is a whole number of bands of 6
    // pixels high).
    const ImageSource& source = *imageSource_;
    if (source.valid && source.area == area && source.cellWidth == cellWidth &&
        source.cellHeight == cellHeight)
      for (int row = area.top; row < area.top + area.rows; ++row)
        for (int column = area.left; column < area.left + area.columns; ++column)
          grid_.At(column, row) = {kImageCell, 0, 0};
    AppendImage(machine, area, cellWidth, cellHeight, image);
  } else {
    RenderPicture(machine, *picture_);
    symbols_->Draw(*picture_, PictureArea(size), depth_, grid_);
  }
  // Cells written where an image was (they were shown as image cells) take a sixel image
  // away; a kitty image needs deleting first.
  if (!asImage) RemoveImage(out);
  // From the picture to a text page the screen is cleared first: on a slow link no part of the
  // picture stays under the page while its cells come.
  if (machine.mode == VideoMode::Text && shownMode_ == VideoMode::Graphics) {
    out += kClearScreen;
    encoder_.Forget();
  }
  shownMode_ = machine.mode;
  encoder_.Encode(grid_, cursor, synchronized, out);
  imageInFrame_ = !image.empty();
  if (!image.empty()) {
    out += image;
    encoder_.ForgetCursorAndColours();
  }
}

void FrameComposer::AppendImage(const Machine& machine, CellArea area, int cellWidth,
                                int cellHeight, std::string& out) {
  ImageSource& source = *imageSource_;
  if (source.valid && source.area == area && source.cellWidth == cellWidth &&
      source.cellHeight == cellHeight && source.frameBuffer == machine.frameBuffer &&
      source.dac == machine.dac)
    return;
  source = {true, area, cellWidth, cellHeight, machine.frameBuffer, machine.dac};
  RenderPicture(machine, *picture_);
  out += "\x1b[" + std::to_string(area.top + 1) + ';' + std::to_string(area.left + 1) + 'H';
  image_->Append(*picture_, area, cellWidth, cellHeight, out);
  imageShown_ = true;
}

void FrameComposer::RemoveImage(std::string& out) {
  if (imageShown_) image_->AppendRemoval(out);
  imageShown_ = false;
  imageSource_->valid = false;
}

}  // namespace zdn
