// SPDX-License-Identifier: MIT
// What the web display asks of the page it runs in (index.html): its keys, its canvas, its
// clock's rests and its downloads. The page's script keeps the state; these only call it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zdn::web_page {

using MachineMilliseconds = double;

struct KeyEvent {
  std::string code;
  std::string key;
  bool ctrl = false;
  bool alt = false;
};
// The oldest keydown the page has not handed over yet.
std::optional<KeyEvent> TakeKeyEvent();

// Whether the tab is hidden (another tab in front, the window minimised).
bool Hidden();

// The canvas's size in device pixels; it keeps the 4:3 shape and fits the page.
struct CanvasSize {
  int width = 0;
  int height = 0;
  bool operator==(const CanvasSize&) const = default;
};
CanvasSize Canvas();

// Puts a box of RGBA dots on the canvas, cut for it at `canvas`, its present size.
void Show(const std::uint32_t* rgba, int x, int y, int width, int height, CanvasSize canvas);

// Sleeps (the program's code is suspended, the page goes on), until `milliseconds` have gone or
// the page has news: a key, the tab hidden or shown, the canvas resized.
void Rest(int milliseconds);

// Offers a file as a download under its own name; returns what went wrong, or "".
std::string OfferDownload(const std::string& name, std::string_view bytes);
// Says on the page that a file could not be offered.
void ReportOfferFailure(const std::string& name, const std::string& reason);

// Notes a moment of the run with its machine time, for the page's figures
// (bench/web_page_figures.py): "key" when a wait for a key begins, "text" or "graphics" when
// the video mode is seen to change.
void NoteMoment(const char* what, MachineMilliseconds machineTime);

}  // namespace zdn::web_page
