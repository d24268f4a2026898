// SPDX-License-Identifier: MIT
#include "displays/recorder/gif_stream.h"

#include <gif_lib.h>

#include <algorithm>
#include <array>
#include <string>
#include <utility>

namespace zdn {

// Feeds frames to giflib's encoder, whose output callback appends to one string in memory. The
// constructor writes the screen descriptor and the loop extension, Add writes a frame as control
// block, image descriptor and rows, and Finish closes the encoder and hands the bytes over. The
// first failure leaves its message in error_; from then on Add refuses frames and Finish returns
// an empty string.
struct GifStream::Encoder {
  GifFileType* gif = nullptr;
};

namespace {

// giflib's colour tables hold a power of two of colours, at least 2.
int TableSize(std::size_t colours) {
  // Three colours give 4 and 256 give 256; none or one still gives 2.
  int size = 2;
  while (static_cast<std::size_t>(size) < colours) size *= 2;
  return size;
}

// Owns the map for the length of one AddOne call. giflib copies the map into the image descriptor,
// so it may be freed once the frame is written.
struct ColourTable {
  ColorMapObject* map = nullptr;
  explicit ColourTable(const std::vector<Rgb>& colours) {
    map = GifMakeMapObject(TableSize(colours.size()), nullptr);
    if (map == nullptr) return;
    for (std::size_t i = 0; i < colours.size(); ++i)
      map->Colors[i] = {colours[i].red, colours[i].green, colours[i].blue};
  }
  ~ColourTable() { GifFreeMapObject(map); }
  ColourTable(const ColourTable&) = delete;
  ColourTable& operator=(const ColourTable&) = delete;
};

}  // namespace

GifStream::GifStream(int width, int height, std::uint8_t aspectByte, std::size_t limit)
    : encoder_(std::make_unique<Encoder>()), limit_(limit) {
  int error = 0;
  // giflib takes a count short of `length` as a failed write. Setting tooLong_ first lets Fail
  // name the limit instead of giflib's general write error.
  auto output = [](GifFileType* gif, const GifByteType* data, int length) -> int {
    auto* self = static_cast<GifStream*>(gif->UserData);
    if (self->bytes_.size() + static_cast<std::size_t>(length) > self->limit_) {
      self->tooLong_ = true;
      return 0;
    }
    self->bytes_.append(reinterpret_cast<const char*>(data), static_cast<std::size_t>(length));
    return length;
  };
  // `this` becomes the encoder's UserData, which the callback casts back, so the object has to
  // stay at one address while the encoder is open.
  encoder_->gif = EGifOpen(this, output, &error);
  if (encoder_->gif == nullptr) {
    Fail(error);
    return;
  }
  GifFileType* gif = encoder_->gif;
  EGifSetGifVersion(gif, true);
  gif->AspectByte = aspectByte;
  // No global colour table: every frame brings its own, of the colours it uses.
  if (EGifPutScreenDesc(gif, width, height, 8, 0, nullptr) == GIF_ERROR) {
    Fail(gif->Error);
    return;
  }
  // The application extension that has browsers play the frames over and over.
  constexpr std::array<GifByteType, 3> kLoopForever = {1, 0, 0};
  if (EGifPutExtensionLeader(gif, APPLICATION_EXT_FUNC_CODE) == GIF_ERROR ||
      EGifPutExtensionBlock(gif, 11, "NETSCAPE2.0") == GIF_ERROR ||
      EGifPutExtensionBlock(gif, 3, kLoopForever.data()) == GIF_ERROR ||
      EGifPutExtensionTrailer(gif) == GIF_ERROR)
    Fail(gif->Error);
}

GifStream::~GifStream() {
  // Closing still writes through the callback; bytes_ is alive here because members go only after
  // this body. After Finish the pointer is null and nothing is closed twice.
  if (encoder_->gif != nullptr) EGifCloseFile(encoder_->gif, nullptr);
}

void GifStream::Fail(int giflibError) {
  // A limit of 64 << 20 reads "64 MiB"; one that is no whole number of MiB, such as 1000, reads
  // "1000 bytes".
  if (tooLong_)
    error_ = "the recording grew past " + (limit_ >= (1u << 20) && limit_ % (1u << 20) == 0
                                               ? std::to_string(limit_ >> 20) + " MiB"
                                               : std::to_string(limit_) + " bytes");
  else if (const char* text = GifErrorString(giflibError))
    error_ = std::string("GIF encoding failed: ") + text;
  else
    error_ = "GIF encoding failed";
}

bool GifStream::Add(const GifFrame& frame) {
  if (Failed()) return false;
  // A frame that shows longer than a GIF's delay can say waits on in frames of one dot that
  // leave it as it is.
  std::int64_t delay = frame.delay;
  // Takes the next share off `delay`: 150000 hundredths go out as 65535, 65535 and 18930.
  auto part = [&delay] {
    const int now = static_cast<int>(std::min<std::int64_t>(delay, kLongestDelay));
    delay -= now;
    return now;
  };
  if (!AddOne(frame, part())) return false;
  // Its only dot has index 0, which is also the transparent one, so the colour in the table never
  // shows.
  const GifFrame wait{.box = {0, 0, 1, 1}, .indexes = {0}, .colours = {Rgb{}}, .transparent = 0};
  while (delay > 0)
    if (!AddOne(wait, part())) return false;
  return true;
}

bool GifStream::AddOne(const GifFrame& frame, int delay) {
  GifFileType* gif = encoder_->gif;
  GraphicsControlBlock control{};
  control.DisposalMode = DISPOSE_DO_NOT;
  control.UserInputFlag = false;
  control.DelayTime = delay;
  control.TransparentColor = frame.transparent;
  std::array<GifByteType, 4> extension{};
  EGifGCBToExtension(&control, extension.data());
  const ColourTable table(frame.colours);
  if (table.map == nullptr) {
    error_ = "out of memory";
    return false;
  }
  // The control extension applies to the image that follows it, so it must go out before the
  // descriptor.
  if (EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, extension.size(), extension.data()) ==
          GIF_ERROR ||
      EGifPutImageDesc(gif, frame.box.x, frame.box.y, frame.box.width, frame.box.height, false,
                       table.map) == GIF_ERROR) {
    Fail(gif->Error);
    return false;
  }
  // giflib takes rows it may not change but declares them changeable.
  std::vector<GifPixelType> row(static_cast<std::size_t>(frame.box.width));
  for (int y = 0; y < frame.box.height; ++y) {
    const auto* from = frame.indexes.data() + static_cast<std::size_t>(y) * frame.box.width;
    std::copy(from, from + frame.box.width, row.begin());
    if (EGifPutLine(gif, row.data(), frame.box.width) == GIF_ERROR) {
      Fail(gif->Error);
      return false;
    }
  }
  return true;
}

std::string GifStream::Finish() {
  if (encoder_->gif == nullptr) return {};
  int error = 0;
  // The pointer is cleared before the close, so neither the destructor nor a second Finish uses it
  // again. The close also runs after an earlier failure, to release the encoder, and as it writes
  // the file's last byte it can itself pass the limit.
  const int closed = EGifCloseFile(std::exchange(encoder_->gif, nullptr), &error);
  if (!Failed() && closed == GIF_ERROR) Fail(error);
  if (Failed()) return {};
  return std::move(bytes_);
}

}  // namespace zdn
