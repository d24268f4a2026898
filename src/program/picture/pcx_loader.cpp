// SPDX-License-Identifier: MIT
#include "program/picture/pcx_loader.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>

#include "machine/hardware/vga_kit.h"

namespace zdn {
namespace {

constexpr std::size_t kHeaderBytes = 128;
constexpr std::size_t kReadBufferBytes = 4096;
constexpr std::size_t kLineBufferBytes = 4002;
constexpr std::size_t kTrailerBytes = 1 + kPaletteBytes;
constexpr std::uint8_t kTrailerMarker = 12;
constexpr std::uint8_t kRunMark = 0xC0;
constexpr std::uint8_t kVga256 = 19;  // BIOS mode 13h

// The first 128 bytes of the file, as far as the loader looks at them.
struct PcxHeader {
  std::uint8_t manufacturer = 0;
  std::uint8_t version = 0;
  std::uint8_t encoding = 0;
  std::uint8_t bitsPerPixel = 0;
  std::int16_t yMin = 0;
  std::int16_t yMax = 0;
  std::uint8_t planes = 0;
  std::uint16_t bytesPerLine = 0;
};

std::uint16_t Word(const std::array<std::uint8_t, kHeaderBytes>& raw, std::size_t at) {
  return static_cast<std::uint16_t>(raw[at] | raw[at + 1] << 8);
}

PcxHeader ParseHeader(const std::array<std::uint8_t, kHeaderBytes>& raw) {
  return {.manufacturer = raw[0],
          .version = raw[1],
          .encoding = raw[2],
          .bitsPerPixel = raw[3],
          .yMin = static_cast<std::int16_t>(Word(raw, 6)),
          .yMax = static_cast<std::int16_t>(Word(raw, 10)),
          .planes = raw[65],
          .bytesPerLine = Word(raw, 66)};
}

// The BIOS video mode a kind of picture is shown in, and the last row that mode has.
struct DisplayMode {
  std::uint8_t mode;
  std::uint16_t rowLimit;
};

std::optional<DisplayMode> DisplayModeFor(const PcxHeader& header) {
  struct Kind {
    std::uint8_t planes, bitsPerPixel;
    DisplayMode mode;
  };
  static constexpr std::array<Kind, 4> kKinds = {{
      {4, 1, {16, 349}},  // 16 colours; taller than 350 rows takes mode 18 instead
      {1, 1, {6, 199}},
      {1, 2, {4, 199}},
      {1, 8, {kVga256, 199}},
  }};
  for (const Kind& kind : kKinds) {
    if (kind.planes != header.planes || kind.bitsPerPixel != header.bitsPerPixel) continue;
    if (kind.mode.mode == 16) {
      const auto span = static_cast<std::int16_t>(header.yMax - header.yMin);
      if (span > 349) return DisplayMode{18, 479};
    }
    return kind.mode;
  }
  return std::nullopt;
}

// Where the file's bytes come from: the block that LoadPcxFromMemory was given.
struct MemorySource {
  const std::uint8_t* data = nullptr;
  std::uint16_t size = 0;
  // Kept wider than the block's 16-bit size, so that refills past the end of a large block
  // stay past it instead of wrapping round to its start.
  std::uint32_t readOffset = 0;

  // Copies up to `count` bytes from the read offset on, never from beyond the block, and moves
  // the offset on by `count`; returns how many bytes were copied.
  std::size_t Read(std::uint8_t* into, std::size_t count) {
    const std::size_t available = readOffset < size ? size - readOffset : 0;
    const std::size_t copied = std::min(count, available);
    if (copied > 0) std::memcpy(into, data + readOffset, copied);
    readOffset += static_cast<std::uint32_t>(count);
    return copied;
  }
};

MemorySource source;

// The work record of one load.
struct PcxLoadContext {
  std::uint8_t* target = nullptr;
  Palette* paletteOut = nullptr;
  PcxResult* result = nullptr;
  std::array<std::uint8_t, kReadBufferBytes> readBuffer{};
  PcxHeader header;
  Palette paletteWork{};
  std::array<std::uint8_t, kLineBufferBytes> lineBuffer{};
  std::uint16_t rowLimit = 0;
  std::size_t readPosition = kReadBufferBytes;  // at the end: refill before the next byte
  std::size_t readFill = 0;                     // bytes of the read buffer the last refill set
  std::size_t lineFill = 0;
  std::uint8_t currentByte = 0;
  std::uint8_t displayMode = 0;

  // Takes the next byte of the source into currentByte; false once the source has run out.
  bool TakeByte() {
    if (readPosition == kReadBufferBytes) {
      readFill = source.Read(readBuffer.data(), kReadBufferBytes);
      readPosition = 0;
    }
    if (readPosition >= readFill) return false;
    currentByte = readBuffer[readPosition++];
    return true;
  }

  // Sets `count` bytes of the line from `from` on; bytes past the line buffer are dropped.
  void FillLine(std::size_t from, std::size_t count, std::uint8_t value) {
    if (from >= lineBuffer.size()) return;
    std::fill_n(lineBuffer.begin() + static_cast<std::ptrdiff_t>(from),
                std::min(count, lineBuffer.size() - from), value);
  }

  // Decodes one scan line into the line buffer; false if the source ran out first. A run
  // that reaches past the end of the line carries on at the start of the next one.
  bool DecodeScanLine() {
    const std::size_t lineLength = std::size_t{header.planes} * header.bytesPerLine;
    if (lineFill > 0) FillLine(0, lineFill, currentByte);
    while (lineFill < lineLength) {
      if (!TakeByte()) return false;
      if (currentByte >= kRunMark) {
        const std::size_t count = currentByte & 0x3F;
        if (!TakeByte()) return false;
        FillLine(lineFill, count, currentByte);
        lineFill += count;
      } else {
        FillLine(lineFill, 1, currentByte);
        ++lineFill;
      }
    }
    lineFill -= lineLength;
    return true;
  }

  void PaletteStep() {
    for (std::uint8_t& component : paletteWork)
      component = static_cast<std::uint8_t>(component >> 2);
    // Decoded straight onto the screen, or with nowhere else to put them, the colours go to
    // the colour registers at once; otherwise the caller loads them when it shows the picture.
    if (target == VisibleScreen || paletteOut == nullptr)
      BiosSetPaletteBlock(paletteWork.data(), 0, 256);
    else
      *paletteOut = paletteWork;
  }

  void Load() {
    *result = PcxResult::Loaded;
    std::array<std::uint8_t, kHeaderBytes> rawHeader{};
    source.Read(rawHeader.data(), rawHeader.size());
    header = ParseHeader(rawHeader);
    if (header.manufacturer != 10 || header.encoding != 1) {
      *result = PcxResult::NotUsable;
      return;
    }
    const std::optional<DisplayMode> mode = DisplayModeFor(header);
    if (!mode) {
      *result = PcxResult::NotUsable;
      return;
    }
    displayMode = mode->mode;
    rowLimit = mode->rowLimit;
    if (displayMode == kVga256 && header.version == 5 && source.size >= kTrailerBytes &&
        source.data[source.size - kTrailerBytes] == kTrailerMarker)
      std::memcpy(paletteWork.data(), source.data + source.size - kPaletteBytes, kPaletteBytes);
    lineFill = 0;
    readPosition = kReadBufferBytes;
    if (displayMode != kVga256) {
      *result = PcxResult::NotTwoFiftySixColours;
      return;
    }
    if (header.version == 5) PaletteStep();
    const int lastRow = std::min<int>(header.yMax, header.yMin + rowLimit);
    if (target == nullptr) return;
    for (int row = header.yMin; row <= lastRow; ++row) {
      if (!DecodeScanLine()) return;  // the picture stops where its data does
      // Rows that the target has no room for are decoded, to keep the runs in step, and
      // dropped.
      if (row >= 0 && row < kScreenHeight)
        std::memcpy(target + row * kScreenWidth, lineBuffer.data(), kScreenWidth);
    }
  }
};

}  // namespace

void LoadPcxFromMemory(const std::uint8_t* data, std::uint16_t size, Palette* paletteOut,
                       PcxResult* result) {
  source.data = data;
  source.size = size;
  LoadPcx(VirtualScreen, paletteOut, result);
}

void LoadPcx(std::uint8_t* target, Palette* paletteOut, PcxResult* result) {
  source.readOffset = 0;
  PcxLoadContext context;
  context.target = target;
  context.paletteOut = paletteOut;
  context.result = result;
  context.Load();
}

}  // namespace zdn
