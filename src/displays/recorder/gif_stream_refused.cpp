// SPDX-License-Identifier: MIT
// A build without giflib (the web page) makes no GIF; the command line refuses --record there
// before a run starts, so this only keeps the recorder whole.
#include "displays/recorder/gif_stream.h"

namespace zdn {

struct GifStream::Encoder {};

GifStream::GifStream(int, int, std::uint8_t, std::size_t limit)
    : limit_(limit), error_("this zdnapp is built without recordings") {}

GifStream::~GifStream() = default;

bool GifStream::Add(const GifFrame&) {
  return false;
}

std::string GifStream::Finish() {
  return {};
}

}  // namespace zdn
