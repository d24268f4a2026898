// SPDX-License-Identifier: MIT
// An animated GIF89a built in memory, frame by frame, with giflib's encoder.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "displays/render/picture.h"
#include "machine/hardware/colour.h"

namespace zdn {

// One frame: a box of the logical screen, its dots as indexes into its own colour table, and
// how long it shows before the next one, in hundredths of a second. Each frame is drawn over
// what the frames before it left.
struct GifFrame {
  Box box;
  std::vector<std::uint8_t> indexes;  // box.width * box.height, row-major
  std::vector<Rgb> colours;           // at most 256
  int transparent = -1;               // the index that leaves the dot as it was, if any
  std::int64_t delay = 0;             // hundredths of a second
};

class GifStream {
 public:
  // The GIF's longest delay: a frame that shows longer is followed by frames that only wait.
  static constexpr int kLongestDelay = 65535;

  // A screen of width x height dots whose shape is marked by `aspectByte` (GIF's pixel aspect
  // ratio: (byte + 15) / 64 is a dot's width over its height; 0 for square or unknown), played
  // in a loop. The file may grow to `limit` bytes; past that, adding fails.
  GifStream(int width, int height, std::uint8_t aspectByte, std::size_t limit);
  ~GifStream();
  GifStream(const GifStream&) = delete;
  GifStream& operator=(const GifStream&) = delete;

  // Whether the frame went in; once one did not, none does any more.
  bool Add(const GifFrame& frame);
  // Ends the file. Empty when it could not be made; then Error() says why.
  std::string Finish();

  bool Failed() const { return !error_.empty(); }
  const std::string& Error() const { return error_; }

 private:
  struct Encoder;
  bool AddOne(const GifFrame& frame, int delay);
  void Fail(int giflibError);

  std::unique_ptr<Encoder> encoder_;
  std::string bytes_;
  std::size_t limit_;
  bool tooLong_ = false;
  std::string error_;
};

}  // namespace zdn
