// SPDX-License-Identifier: MIT
// title_stills GRAY.png ICON.png
// Pictures of the title that no snapshot can take: the gray title as it stands at the start
// of its fade (the program looks at no key there), and the program's 256 x 256 icon, the logo
// of the title picture on black. Both are made by the program's own loader, grayscale and
// renderer, so they show exactly what the program shows.
#include <algorithm>
#include <cstdio>

#include "displays/render/picture_scaler.h"
#include "displays/render/png_file.h"
#include "displays/render/renderer.h"
#include "machine/hardware/machine.h"
#include "machine/hardware/vga_kit.h"
#include "program/effects/grayscale.h"
#include "program/picture/pcx_loader.h"
#include "program/picture/title_picture.h"

namespace {

// Where the title picture draws its logo: columns 61..243, rows 39..117.
constexpr int kLogoLeft = 61, kLogoTop = 39, kLogoWidth = 183, kLogoHeight = 79;
constexpr int kIconSize = 256;

bool Save(const char* path, const zdn::Picture& picture) {
  if (const std::string error = zdn::WritePng(path, picture); !error.empty()) {
    std::fprintf(stderr, "title_stills: %s\n", error.c_str());
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: title_stills GRAY.png ICON.png\n");
    return 2;
  }
  zdn::ResetMachine();
  zdn::InitGraphics();
  zdn::SetMode13h();
  zdn::Palette palette{};
  zdn::PcxResult result{};
  zdn::LoadPcxFromMemory(zdn::TitlePicture.data(),
                         static_cast<std::uint16_t>(zdn::TitlePicture.size()), &palette, &result);
  zdn::SetPaletteBlock(palette, 0, 255);
  std::copy_n(zdn::VirtualScreen, zdn::kFrameBufferBytes, zdn::VisibleScreen);

  // The icon: the logo, a third larger, on a black square; in colour, not gray.
  const zdn::Picture title = zdn::RenderMachine(zdn::pc);
  zdn::Picture logo;
  logo.Resize(kLogoWidth, kLogoHeight);
  for (int y = 0; y < kLogoHeight; ++y)
    std::copy_n(title.Row(kLogoTop + y) + kLogoLeft, kLogoWidth, logo.Row(y));
  const zdn::Picture enlarged =
      zdn::ScalePicture(logo, kLogoWidth * 4 / 3, kLogoHeight * 4 / 3, zdn::Scaling::Nearest);
  zdn::Picture icon;
  icon.Resize(kIconSize, kIconSize);
  const int left = (kIconSize - enlarged.width) / 2, top = (kIconSize - enlarged.height) / 2;
  for (int y = 0; y < enlarged.height; ++y)
    std::copy_n(enlarged.Row(y), enlarged.width, icon.Row(top + y) + left);

  zdn::GrayscalePalette();
  return Save(argv[1], zdn::RenderMachine(zdn::pc)) && Save(argv[2], icon) ? 0 : 1;
}
