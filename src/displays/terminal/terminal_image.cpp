// SPDX-License-Identifier: MIT
#include "displays/terminal/terminal_image.h"

#include <zlib.h>

#include <string_view>
#include <vector>

namespace zdn {
namespace {

// The one image the program shows; the feature query used another id.
constexpr int kKittyImageId = 1;
// The protocol's largest chunk of payload, in base64 characters.
constexpr std::size_t kKittyChunk = 4096;

constexpr std::string_view kBase64 =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

void AppendBase64(std::string& out, const std::uint8_t* data, std::size_t size) {
  out.reserve(out.size() + (size + 2) / 3 * 4);
  std::size_t at = 0;
  for (; at + 3 <= size; at += 3) {
    const std::uint32_t bits = (data[at] << 16) | (data[at + 1] << 8) | data[at + 2];
    for (int shift : {18, 12, 6, 0}) out += kBase64[(bits >> shift) & 63];
  }
  if (at == size) return;
  const std::uint32_t bits = (data[at] << 16) | (at + 1 < size ? data[at + 1] << 8 : 0);
  out += kBase64[(bits >> 18) & 63];
  out += kBase64[(bits >> 12) & 63];
  out += at + 1 < size ? kBase64[(bits >> 6) & 63] : '=';
  out += '=';
}

class KittyImage final : public PictureImage {
 public:
  void Append(const PictureRgb& picture, CellArea area, int, int, std::string& out) override {
    // The terminal scales the machine's own 320 x 200 pixels to the area: far fewer bytes than
    // the scaled picture, and fewer again compressed (the picture has large plain areas).
    uLongf packedSize = compressBound(picture.size());
    packed_.resize(packedSize);
    if (compress2(packed_.data(), &packedSize, picture.data(), picture.size(), Z_BEST_SPEED) !=
        Z_OK)
      return;
    payload_.clear();
    AppendBase64(payload_, packed_.data(), packedSize);
    // Sending an image under an id that is in use replaces it and its placement at once. The
    // cursor stays where it is (C=1), and the terminal answers nothing (q=2).
    for (std::size_t at = 0; at < payload_.size(); at += kKittyChunk) {
      const bool more = at + kKittyChunk < payload_.size();
      out += "\x1b_G";
      if (at == 0)
        out += "a=T,i=" + std::to_string(kKittyImageId) +
               ",f=24,s=" + std::to_string(kScreenWidth) + ",v=" + std::to_string(kScreenHeight) +
               ",o=z,c=" + std::to_string(area.columns) + ",r=" + std::to_string(area.rows) +
               ",C=1,";
      out += more ? "m=1,q=2;" : "m=0,q=2;";
      out.append(payload_, at, kKittyChunk);
      out += "\x1b\\";
    }
  }

  void AppendRemoval(std::string& out) const override {
    // Kitty images lie over the text: only deleting them takes them away.
    out += "\x1b_Ga=d,d=I,i=" + std::to_string(kKittyImageId) + ",q=2\x1b\\";
  }

  bool NeedsRowBelow() const override { return false; }

 private:
  std::vector<Bytef> packed_;
  std::string payload_;
};

}  // namespace

ImageKind ChooseImageKind(const FarEnd& features, bool insideTmux) {
  if (features.kittyGraphics && !insideTmux) return ImageKind::Kitty;
  if (features.sixel) return ImageKind::Sixel;
  return ImageKind::None;
}

std::unique_ptr<PictureImage> MakeKittyImage() {
  return std::make_unique<KittyImage>();
}

}  // namespace zdn
