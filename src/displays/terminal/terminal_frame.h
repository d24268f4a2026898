// SPDX-License-Identifier: MIT
// One frame for the terminal from the machine's screen: the text page as cells, the picture as
// cells or, where the terminal takes images, as an image; only what changed since the last
// frame, so that an unchanged screen costs nothing.
#pragma once

#include <memory>
#include <string>

#include "displays/ansi/cell_encoder.h"
#include "displays/ansi/page_view.h"
#include "displays/terminal/terminal_image.h"
#include "displays/terminal/terminal_layout.h"
#include "displays/terminal/terminal_picture.h"

namespace zdn {

class FrameComposer {
 public:
  FrameComposer(ColourDepth depth, ImageKind images, Codeset codeset = Codeset::Utf8);

  // Nothing is known of the terminal's screen any more: the next frame is drawn in full.
  void Forget();

  // Appends what brings the terminal to the machine's screen, for a terminal of `size` (the
  // image needs its size in pixels, else the picture is drawn with symbols). `blinkShown`:
  // the blink phase; `synchronized`: the terminal shows the frame whole.
  void Compose(const Machine& machine, TerminalSize size, bool blinkShown, bool synchronized,
               std::string& out);

  // Appends what takes the image off the screen, before the screen shows something else by
  // other means (a notice, the shell after a suspension).
  void RemoveImage(std::string& out);

  // Whether the last Compose() sent the picture as an image.
  bool ImageInFrame() const { return imageInFrame_; }

 private:
  void AppendImage(const Machine& machine, CellArea area, int cellWidth, int cellHeight,
                   std::string& out);

  ColourDepth depth_;
  CellEncoder encoder_;
  std::unique_ptr<PictureRenderer> symbols_;
  std::unique_ptr<PictureImage> image_;
  std::unique_ptr<PictureRgb> picture_;
  CellGrid grid_;
  // The page's rows in sight on a terminal with fewer rows than the page.
  PageView view_;
  // The mode of the last frame: the switch from the picture to text clears the screen.
  VideoMode shownMode_ = VideoMode::Text;
  // The image the terminal shows: whether there may be one, and what it was drawn from.
  bool imageShown_ = false;
  bool imageInFrame_ = false;
  struct ImageSource {
    bool valid = false;
    CellArea area{};
    int cellWidth = 0, cellHeight = 0;
    FrameBuffer frameBuffer{};
    Palette dac{};
  };
  std::unique_ptr<ImageSource> imageSource_;
};

}  // namespace zdn
