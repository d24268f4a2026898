// SPDX-License-Identifier: MIT
#include "displays/render/png_file.h"

#include <png.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <numeric>
#include <vector>

namespace zdn {
namespace {

// Turns a picture into PNG bytes with libpng, writes them to a path, and reads a PNG back into a
// picture. EncodePng spreads the packed colours into three bytes a dot, sets up the row pointers
// and libpng's structs, and leaves the writing to WriteRows. WritePng encodes before it opens the
// file, so a failed encoding leaves an existing file untouched; it returns an empty string on
// success and a message otherwise.
struct WriteState {
  png_structp png = nullptr;
  png_infop info = nullptr;
  std::string* out = nullptr;
};

void AppendBytes(png_structp png, png_bytep data, png_size_t length) {
  auto* out = static_cast<std::string*>(png_get_io_ptr(png));
  out->append(reinterpret_cast<const char*>(data), length);
}

// The bytes go to a string, so there is nothing to flush; without this function libpng would use
// its default, which expects a FILE.
void NoFlush(png_structp) {}

// Everything with a destructor lives in the caller: libpng reports errors by longjmp.
bool WriteRows(WriteState& state, const Picture& picture, std::vector<png_bytep>& rows) {
  // Returns 0 when first called; an error in a libpng call below jumps back here with another
  // value, and the function reports failure.
  if (setjmp(png_jmpbuf(state.png))) return false;
  png_set_write_fn(state.png, state.out, AppendBytes, NoFlush);
  png_set_IHDR(state.png, state.info, static_cast<png_uint_32>(picture.width),
               static_cast<png_uint_32>(picture.height), 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  // Dots per unit across and down in the ratio that makes the whole picture 4:3.
  const long long across = 3LL * picture.width, down = 4LL * picture.height;
  // For 720 x 400 this is 2160 to 1600, reduced by 80 to 27 to 20.
  const long long common = std::gcd(across, down);
  png_set_pHYs(state.png, state.info, static_cast<png_uint_32>(across / common),
               static_cast<png_uint_32>(down / common), PNG_RESOLUTION_UNKNOWN);
  png_write_info(state.png, state.info);
  png_write_image(state.png, rows.data());
  png_write_end(state.png, nullptr);
  return true;
}

}  // namespace

std::optional<std::string> EncodePng(const Picture& picture) {
  std::vector<png_byte> bytes(picture.pixels.size() * 3);
  for (std::size_t i = 0; i < picture.pixels.size(); ++i) {
    const Rgb colour = Unpack(picture.pixels[i]);
    bytes[3 * i] = colour.red;
    bytes[3 * i + 1] = colour.green;
    bytes[3 * i + 2] = colour.blue;
  }
  // These point into `bytes`, which must keep its size and outlive the write.
  std::vector<png_bytep> rows(static_cast<std::size_t>(picture.height));
  for (std::size_t y = 0; y < rows.size(); ++y)
    rows[y] = bytes.data() + y * 3 * static_cast<std::size_t>(picture.width);

  std::string encoded;
  WriteState state;
  state.out = &encoded;
  state.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (state.png != nullptr) state.info = png_create_info_struct(state.png);
  // If either struct could not be made, WriteRows is skipped; the destroy call below copes with
  // the null pointers.
  const bool written = state.info != nullptr && WriteRows(state, picture, rows);
  png_destroy_write_struct(&state.png, &state.info);
  if (!written) return std::nullopt;
  return encoded;
}

std::string WritePng(const std::filesystem::path& path, const Picture& picture) {
  const std::optional<std::string> encoded = EncodePng(picture);
  if (!encoded) return "cannot write " + path.string() + ": PNG encoding failed";
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return "cannot write " + path.string() + ": " + std::strerror(errno);
  // Cleared so that a stale error is not blamed on this write; if it stays 0 the message says
  // "short write".
  errno = 0;
  bool written = std::fwrite(encoded->data(), 1, encoded->size(), file) == encoded->size();
  // Pushes out what stdio still buffers, so that a full disk shows up here while errno can be
  // saved, before fclose may change it.
  if (std::fflush(file) != 0) written = false;
  const int savedErrno = errno;
  if (std::fclose(file) != 0) written = false;
  if (!written)
    return "cannot write " + path.string() + ": " +
           (savedErrno != 0 ? std::strerror(savedErrno) : "short write");
  return {};
}

std::optional<Picture> ReadPng(const std::filesystem::path& path) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  // libpng's simplified reader wants the struct zeroed and its version set before the first call.
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return std::nullopt;
  // Asks libpng to convert whatever the file holds to three bytes a dot. It must be set before
  // PNG_IMAGE_SIZE, which works the buffer size out from it.
  image.format = PNG_FORMAT_RGB;
  std::vector<png_byte> bytes(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, bytes.data(), 0, nullptr)) {
    png_image_free(&image);
    return std::nullopt;
  }
  Picture picture;
  picture.Resize(static_cast<int>(image.width), static_cast<int>(image.height));
  for (std::size_t i = 0; i < picture.pixels.size(); ++i)
    picture.pixels[i] = Pack({bytes[3 * i], bytes[3 * i + 1], bytes[3 * i + 2]});
  return picture;
}

}  // namespace zdn
