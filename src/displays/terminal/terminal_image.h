// SPDX-License-Identifier: MIT
// The title picture as an image in the terminal's own pixels, for terminals that take images:
// kitty's graphics protocol or sixels. Closer to the picture than any symbols, at the price of
// a whole new image for every frame of the curtain and the fades.
#pragma once

#include <memory>
#include <string>

#include "displays/ansi/far_end_probe.h"
#include "displays/terminal/terminal_layout.h"

namespace zdn {

enum class ImageKind { None, Sixel, Kitty };

// Kitty's protocol where the terminal has it (it replaces the image in place), else sixels.
// Inside tmux the answers come from tmux itself: a sixel answer means tmux draws sixels, but
// it never draws kitty images, so an answer to that query came from the terminal outside,
// where the image would not follow the pane.
ImageKind ChooseImageKind(const FarEnd& features, bool insideTmux);

class PictureImage {
 public:
  virtual ~PictureImage() = default;
  // Appends the picture as an image filling `area`, drawn from the cursor's cell, for cells of
  // `cellWidth` x `cellHeight` pixels. The image may leave the cursor anywhere.
  virtual void Append(const PictureRgb& picture, CellArea area, int cellWidth, int cellHeight,
                      std::string& out) = 0;
  // Appends what takes the image off the screen; nothing when text written over its cells
  // does that.
  virtual void AppendRemoval(std::string& out) const = 0;
  // The cursor goes to the row below the image: one on the bottom row would scroll the screen.
  virtual bool NeedsRowBelow() const = 0;
};

// libchafa's sixel encoder.
std::unique_ptr<PictureImage> MakeSixelImage();
// The 320 x 200 pixels, compressed, scaled to the area by the terminal, under one image id.
std::unique_ptr<PictureImage> MakeKittyImage();

inline std::unique_ptr<PictureImage> MakePictureImage(ImageKind kind) {
  switch (kind) {
    case ImageKind::Sixel:
      return MakeSixelImage();
    case ImageKind::Kitty:
      return MakeKittyImage();
    case ImageKind::None:
      break;
  }
  return nullptr;
}

}  // namespace zdn
