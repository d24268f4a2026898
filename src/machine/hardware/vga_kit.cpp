// SPDX-License-Identifier: MIT
#include "machine/hardware/vga_kit.h"

#include <algorithm>
#include <memory>
#include <new>
#include <utility>

#include "machine/dos/exit_chain.h"

namespace zdn {

// Draws lines on the visible frame buffer, loads colour registers and owns an off-screen buffer of
// the same size. VirtualScreen points to that buffer only between InitGraphics and ResetVgaKit,
// and is null otherwise. VisibleScreen stays valid across ResetMachine, which assigns into pc
// without moving it.
std::uint8_t* VirtualScreen = nullptr;
std::uint8_t* const VisibleScreen = pc.frameBuffer.data();
std::uint8_t DrawColour = 15;

namespace {
std::unique_ptr<std::uint8_t[]> virtualScreenStorage;
}

void InitGraphics() {
  // The nothrow form gives null on failure, which becomes the program's own run-time error instead
  // of an exception.
  virtualScreenStorage.reset(new (std::nothrow) std::uint8_t[kFrameBufferBytes]);
  if (!virtualScreenStorage) RunTimeErrorExit(kOutOfMemory, "out of memory");
  VirtualScreen = virtualScreenStorage.get();
  std::fill_n(VirtualScreen, kFrameBufferBytes, 0);
}

void SetMode13h() {
  pc.mode = VideoMode::Graphics;
  pc.frameBuffer.fill(0);
  pc.dac = StandardGraphicsPalette();
}

void SetPaletteBlock(const Palette& palette, int first, int last) {
  // The DAC takes byte k at the start of the k-th blanking interval from now. Rather than
  // wait for each line, the bytes a frame has taken are put in at each frame boundary.
  const std::size_t begin = static_cast<std::size_t>(3 * first);
  // The last register is included: 0 to 255 gives bytes 0 up to 768.
  const std::size_t end = static_cast<std::size_t>(3 * last + 3);
  const std::int64_t startLine = ScanLineAt(pc.clock.Now());
  std::size_t written = begin;
  auto writeUpTo = [&](std::int64_t line) {
    const std::size_t upTo = std::min(
        end, begin + static_cast<std::size_t>(std::max<std::int64_t>(0, line - startLine)));
    std::copy(palette.begin() + static_cast<std::ptrdiff_t>(written),
              palette.begin() + static_cast<std::ptrdiff_t>(upTo),
              pc.dac.begin() + static_cast<std::ptrdiff_t>(written));
    written = std::max(written, upTo);
  };
  const std::int64_t lastLine = startLine + static_cast<std::int64_t>(end - begin);
  while (written < end) {
    const std::int64_t nextFrameLine =
        (ScanLineAt(pc.clock.Now()) / kScanLinesPerFrame + 1) * kScanLinesPerFrame;
    const std::int64_t line = std::min(nextFrameLine, lastLine);
    WaitUntil(ScanLineStart(line));
    writeUpTo(line);
  }
}

void GetPaletteBlock(Palette& palette, int first, int last) {
  const auto begin = pc.dac.begin() + 3 * first;
  std::copy(begin, pc.dac.begin() + 3 * last + 3, palette.begin() + 3 * first);
}

// Unlike SetPaletteBlock this takes no machine time, and it counts registers, three bytes each,
// instead of naming the last one.
void BiosSetPaletteBlock(const std::uint8_t* triplets, int first, int count) {
  std::copy_n(triplets, 3 * count, pc.dac.begin() + 3 * first);
}

// Both ends are drawn and may come in either order. Nothing is clipped, so the coordinates must
// lie on the screen.
void HorizontalLine(std::int16_t x1, std::int16_t y, std::int16_t x2) {
  if (x1 > x2) std::swap(x1, x2);
  std::fill(VisibleScreen + y * kScreenWidth + x1, VisibleScreen + y * kScreenWidth + x2 + 1,
            DrawColour);
}

void VerticalLine(std::int16_t x, std::int16_t y1, std::int16_t y2) {
  if (y1 > y2) std::swap(y1, y2);
  for (int y = y1; y <= y2; ++y) VisibleScreen[y * kScreenWidth + x] = DrawColour;
}

void ResetVgaKit() {
  virtualScreenStorage.reset();
  // Cleared with the storage, so that it does not point at freed memory.
  VirtualScreen = nullptr;
  DrawColour = 15;
}

}  // namespace zdn
