// SPDX-License-Identifier: MIT
// Any bytes through both conversions. Code page 437 to UTF-8 and back gives the bytes again
// (00h aside, which shows as a blank); UTF-8 to code page 437 gives one byte a character and
// never more bytes than it was given.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "machine/dos/cp437.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);

  std::string withoutNul(bytes);
  for (char& c : withoutNul)
    if (c == '\0') c = ' ';
  if (zdn::Utf8ToCp437(zdn::Cp437ToUtf8(bytes)) != withoutNul) std::abort();

  const std::string converted = zdn::Utf8ToCp437(bytes);
  if (converted.size() > bytes.size()) std::abort();
  std::size_t characters = 0;
  for (std::string_view rest = bytes; !rest.empty(); ++characters) {
    const auto decoded = zdn::DecodeUtf8(rest);
    if (decoded.length == 0 || decoded.length > rest.size()) std::abort();
    rest.remove_prefix(decoded.length);
  }
  if (characters != converted.size()) std::abort();
  return 0;
}
