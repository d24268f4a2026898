// SPDX-License-Identifier: MIT
// Any bytes, up to the 64 KiB a 16-bit size can name, as a PCX file. The loader reads the file
// from a heap block of exactly that size, so that a byte read past its end trips the address
// sanitizer, and decodes it into a 64000-byte screen and a palette that both sit between guard
// bytes. What must hold besides: the result is 0, 4 or 5; a refused file leaves screen and
// palette as they were; delivered colours are 0 to 63; the same file decodes the same way
// into the VirtualScreen, into another buffer, and with no target at all.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "machine/hardware/vga_kit.h"
#include "program/picture/pcx_loader.h"

namespace {

constexpr std::size_t kGuard = 4096;  // wider than a scan line's spill and a run
constexpr std::uint8_t kGuardByte = 0xA5;
constexpr std::uint8_t kUntouched = 0x5A;

// A buffer of `size` bytes with guard bytes on both sides.
class Guarded {
 public:
  explicit Guarded(std::size_t size) : size_(size), bytes_(size + 2 * kGuard, kGuardByte) {
    std::fill_n(data(), size_, kUntouched);
  }
  std::uint8_t* data() { return bytes_.data() + kGuard; }
  const std::uint8_t* data() const { return bytes_.data() + kGuard; }
  bool GuardsIntact() const {
    return std::all_of(bytes_.begin(), bytes_.begin() + kGuard,
                       [](std::uint8_t b) { return b == kGuardByte; }) &&
           std::all_of(bytes_.end() - kGuard, bytes_.end(),
                       [](std::uint8_t b) { return b == kGuardByte; });
  }
  bool Untouched() const {
    return std::all_of(data(), data() + size_, [](std::uint8_t b) { return b == kUntouched; });
  }
  bool SameAs(const Guarded& other) const {
    return size_ == other.size_ && std::memcmp(data(), other.data(), size_) == 0;
  }

 private:
  std::size_t size_;
  std::vector<std::uint8_t> bytes_;
};

void Check(bool holds) {
  if (!holds) std::abort();
}

bool Documented(zdn::PcxResult result) {
  const auto code = static_cast<int>(result);
  return code == 0 || code == 4 || code == 5;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto fileSize = static_cast<std::uint16_t>(std::min<std::size_t>(size, 0xFFFF));
  const std::unique_ptr<std::uint8_t[]> file(new std::uint8_t[fileSize]);
  std::memcpy(file.get(), data, fileSize);

  // Into the VirtualScreen with a palette out, as the program loads its title.
  Guarded virtualScreen(zdn::kFrameBufferBytes);
  Guarded paletteOut(zdn::kPaletteBytes);
  std::uint8_t* const savedVirtualScreen = zdn::VirtualScreen;
  zdn::VirtualScreen = virtualScreen.data();
  const zdn::Palette dacBefore = zdn::pc.dac;
  auto result = static_cast<zdn::PcxResult>(0xEE);
  zdn::LoadPcxFromMemory(file.get(), fileSize, reinterpret_cast<zdn::Palette*>(paletteOut.data()),
                         &result);
  zdn::VirtualScreen = savedVirtualScreen;
  Check(Documented(result));
  Check(virtualScreen.GuardsIntact() && paletteOut.GuardsIntact());
  Check(zdn::pc.dac == dacBefore);  // with a palette out, the colour registers stay as they were
  if (result != zdn::PcxResult::Loaded) Check(virtualScreen.Untouched() && paletteOut.Untouched());
  if (!paletteOut.Untouched())
    Check(std::all_of(paletteOut.data(), paletteOut.data() + zdn::kPaletteBytes,
                      [](std::uint8_t c) { return c <= 63; }));

  // The same file again, into another buffer: the same pixels and colours.
  Guarded other(zdn::kFrameBufferBytes);
  Guarded otherPalette(zdn::kPaletteBytes);
  auto again = static_cast<zdn::PcxResult>(0xEE);
  zdn::LoadPcx(other.data(), reinterpret_cast<zdn::Palette*>(otherPalette.data()), &again);
  Check(again == result);
  Check(other.GuardsIntact() && otherPalette.GuardsIntact());
  Check(other.SameAs(virtualScreen) && otherPalette.SameAs(paletteOut));

  // No target and no palette out: no pixel anywhere, and the colours go to the registers.
  zdn::pc.dac.fill(kUntouched);
  auto bare = static_cast<zdn::PcxResult>(0xEE);
  zdn::LoadPcx(nullptr, nullptr, &bare);
  Check(bare == result);
  if (paletteOut.Untouched())
    Check(std::all_of(zdn::pc.dac.begin(), zdn::pc.dac.end(),
                      [](std::uint8_t c) { return c == kUntouched; }));
  else
    Check(std::memcmp(zdn::pc.dac.data(), paletteOut.data(), zdn::kPaletteBytes) == 0);
  zdn::pc.dac = dacBefore;
  return 0;
}
