// SPDX-License-Identifier: MIT
// What a terminal answers (or a user types or pastes as if it were an answer), with any window
// size the terminal reports: the first 8 bytes are the report (columns, rows, width and height
// in pixels, 16 bits each, as TIOCGWINSZ gives them), the rest goes through the key decoder,
// and every answer among it into the features. What must hold: the size drawn for has at most
// kLargestTerminalCells a side and cells of 1 to kLargestCellPixels pixels, or no pixels at
// all; the page and the picture lie inside it; an image is drawn only at a size that can be
// allocated; and no arithmetic on the numbers overflows (the sanitizers watch that).
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "displays/ansi/ansi_keys.h"
#include "displays/ansi/far_end_probe.h"
#include "displays/ansi/page_view.h"
#include "displays/terminal/terminal_layout.h"

namespace {

using namespace zdn;

void Check(bool holds) {
  if (!holds) std::abort();
}

int Number16(const std::uint8_t* data) {
  return data[0] | (data[1] << 8);
}

void CheckArea(CellArea area, TerminalSize size) {
  Check(area.columns >= 1 && area.rows >= 1);
  Check(area.left >= 0 && area.left + area.columns <= std::max(size.columns, 1));
  Check(area.top >= 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 8) return 0;
  const std::string_view bytes(reinterpret_cast<const char*>(data) + 8, size - 8);
  AnsiKeyDecoder decoder(zdn::LocalTerminalKeys(zdn::Codeset::Utf8));
  std::vector<AnsiEvent> events;
  decoder.Feed(bytes, 0, events);
  decoder.Expire(decoder.Profile().loneEscapeNs, events);
  FarEnd features;
  for (const AnsiEvent& event : events)
    if (event.kind == AnsiEvent::Kind::Answer) TakeFarEndAnswer(event.answer, features);
  Check(features.cellPixelWidth >= 0 && features.cellPixelWidth <= kLargestCellPixels);
  Check(features.cellPixelHeight >= 0 && features.cellPixelHeight <= kLargestCellPixels);

  const TerminalSize measured =
      MeasuredSize(Number16(data), Number16(data + 2), Number16(data + 4), Number16(data + 6),
                   features.cellPixelWidth, features.cellPixelHeight);
  Check(measured.columns >= 0 && measured.columns <= kLargestTerminalCells);
  Check(measured.rows >= 0 && measured.rows <= kLargestTerminalCells);
  const bool pixels = measured.pixelWidth > 0 || measured.pixelHeight > 0;
  if (pixels) {
    Check(measured.columns > 0 && measured.rows > 0);
    const int cellWidth = measured.pixelWidth / measured.columns;
    const int cellHeight = measured.pixelHeight / measured.rows;
    Check(cellWidth >= 1 && cellWidth <= kLargestCellPixels);
    Check(cellHeight >= 1 && cellHeight <= kLargestCellPixels);
  }
  if (FitsTextPage(measured)) {
    for (int cursorRow : {-1, 0, kTextRows - 1}) {
      const int top =
          measured.rows < kTextRows ? ViewTop(measured.rows, cursorRow >= 0, cursorRow, 0) : 0;
      const CellArea page = TextPageArea(measured, top);
      Check(page.left >= 0 && page.left + kTextColumns <= measured.columns);
      // Rows may be out of sight, never the cursor's; a larger terminal has the page whole.
      if (measured.rows >= kTextRows)
        Check(page.top >= 0 && page.top + kTextRows <= measured.rows);
      else
        Check(page.top <= 0 && page.top + kTextRows >= measured.rows);
      if (cursorRow >= 0) Check(page.top + cursorRow >= 0 && page.top + cursorRow < measured.rows);
    }
  }
  for (bool reserveLastRow : {false, true}) {
    CheckArea(PictureArea(measured, reserveLastRow), measured);
    if (ImageFits(measured, reserveLastRow)) {
      const CellArea area = PictureArea(measured, reserveLastRow);
      Check(static_cast<long>(area.columns) * (measured.pixelWidth / measured.columns) <=
            kLargestImagePixels);
      Check(static_cast<long>(area.rows) * (measured.pixelHeight / measured.rows) <=
            kLargestImagePixels);
    }
  }
  return 0;
}
