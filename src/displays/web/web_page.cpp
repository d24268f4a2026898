// SPDX-License-Identifier: MIT
#include "displays/web/web_page.h"

#include <emscripten.h>

#include <cstdlib>

namespace {

// Each returns a malloc'd string or 0: "<ctrl><alt>\t<code>\t<key>".
EM_JS(char*, zdn_take_key_event, (), {
  const event = zdnPage.takeKeyEvent();
  if (!event) return 0;
  return allocateUTF8((event.ctrl ? "1" : "0") + (event.alt ? "1" : "0") + "\t" + event.code +
                      "\t" + event.key);
});
EM_JS(int, zdn_hidden, (), { return zdnPage.hidden() ? 1 : 0; });
EM_JS(int, zdn_canvas_width, (), { return zdnPage.canvasWidth(); });
EM_JS(int, zdn_canvas_height, (), { return zdnPage.canvasHeight(); });
// The array is a view straight onto the program's memory, not a copy, so the dots must stay in
// place while the page reads them. Rows lie packed without gaps at four bytes a dot: an 8 by 16
// box spans 512 bytes.
EM_JS(void, zdn_show,
      (const void* rgba, int x, int y, int width, int height, int canvasWidth, int canvasHeight), {
        zdnPage.show(new Uint8ClampedArray(HEAPU8.buffer, rgba, width * height * 4), x, y, width,
                     height, canvasWidth, canvasHeight);
      });
// The await suspends the C++ stack until the page's promise settles, so the caller simply sees a
// call that returns late.
EM_ASYNC_JS(void, zdn_rest, (int milliseconds), { await zdnPage.rest(milliseconds); });
// Returns 0, or a malloc'd sentence of what went wrong.
EM_JS(char*, zdn_offer_download, (const char* name, const void* bytes, int size), {
  const problem = zdnPage.offerDownload(UTF8ToString(name), HEAPU8.slice(bytes, bytes + size));
  return problem ? allocateUTF8(problem) : 0;
});
EM_JS(void, zdn_note_moment, (const char* what, double machineTime),
      { zdnPage.noteMoment(UTF8ToString(what), machineTime); });
EM_JS(void, zdn_report_offer_failure, (const char* name, const char* reason),
      { zdnPage.reportOfferFailure(UTF8ToString(name), UTF8ToString(reason)); });

// Takes ownership of a string the page's side allocated: it is copied before it is freed, and null
// becomes "".
std::string TakeString(char* text) {
  std::string taken = text != nullptr ? text : "";
  std::free(text);
  return taken;
}

}  // namespace

namespace zdn::web_page {

std::optional<KeyEvent> TakeKeyEvent() {
  char* text = zdn_take_key_event();
  // Null has to be caught here, since TakeString would make it an empty string, too short for the
  // flags read below.
  if (text == nullptr) return std::nullopt;
  const std::string fields = TakeString(text);
  KeyEvent event;
  event.ctrl = fields[0] == '1';
  event.alt = fields[1] == '1';
  // The search starts past the first tab, at index 2. In "10\tKeyC\tc" it finds 7, so the code is
  // the four characters from 3 and the key starts at 8.
  const std::size_t codeEnd = fields.find('\t', 3);
  event.code = fields.substr(3, codeEnd - 3);
  event.key = codeEnd == std::string::npos ? "" : fields.substr(codeEnd + 1);
  return event;
}

bool Hidden() {
  return zdn_hidden() != 0;
}

CanvasSize Canvas() {
  return {zdn_canvas_width(), zdn_canvas_height()};
}

void Show(const std::uint32_t* rgba, int x, int y, int width, int height, CanvasSize canvas) {
  zdn_show(rgba, x, y, width, height, canvas.width, canvas.height);
}

void Rest(int milliseconds) {
  zdn_rest(milliseconds);
}

// The bytes go with their length, so zeros inside a file survive, and slice copies them before the
// page gets them.
std::string OfferDownload(const std::string& name, std::string_view bytes) {
  return TakeString(zdn_offer_download(name.c_str(), bytes.data(), static_cast<int>(bytes.size())));
}

void ReportOfferFailure(const std::string& name, const std::string& reason) {
  zdn_report_offer_failure(name.c_str(), reason.c_str());
}

void NoteMoment(const char* what, MachineMilliseconds machineTime) {
  zdn_note_moment(what, machineTime);
}

}  // namespace zdn::web_page
