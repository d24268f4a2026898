// SPDX-License-Identifier: MIT
#include "displays/web/web_display.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <optional>
#include <sstream>
#include <vector>

#include "displays/render/picture_scaler.h"
#include "displays/render/renderer.h"
#include "displays/render/shown_picture.h"
#include "displays/web/canvas_patch.h"
#include "displays/web/finished_files.h"
#include "displays/web/web_keys.h"
#include "displays/web/web_page.h"
#include "machine/dos/console.h"

namespace zdn {
namespace {

// The page's timers fire a few milliseconds late at best, so a wait shorter than this is not
// slept: machine time runs ahead of the page's clock by at most this much, and the next wait
// that is slept makes up for it.
constexpr MachineTime kLeadOverPage = Milliseconds(8);
// A hidden tab's timers run once a second at most; it looks again at that pace.
constexpr int kHiddenRestMs = 1000;
// The longest rest between looks at the page while nothing is due.
constexpr int kLongestRestMs = 1000;
// How often the folder is looked at for files to offer: listing it costs the page more than
// drawing a changed cell, and a download may well wait a second.
constexpr MachineTime kFilesLookEvery = Milliseconds(1000);

class WebDisplay final : public Display {
 public:
  // The page's file system starts with a umask that takes every permission away, so that the
  // program's file could not even be read back for its download; a usual one is set instead.
  WebDisplay() : files_(".") { ::umask(022); }

  void Start(Machine&) override {}
  void RunUntil(Machine& machine, MachineTime deadline, bool wakeOnInput) override;
  void Poll(Machine& machine) override;
  bool HasOwnInput() const override { return true; }
  // The page is the PC's only screen and keyboard: the banner and its line use them, as DOS's
  // CON device does.
  void WriteBeforeStart(Machine&, std::string_view text) override { WriteOnPage(text); }
  std::string ReadLineBeforeStart(Machine&, std::size_t capacity) override {
    return ReadStandardInputAtKeyboard(capacity);
  }
  void Stop(const Machine& machine) override;

 private:
  // Returns whether the page is hidden.
  bool FollowVisibility(Machine& machine);
  void TakeKeys(Machine& machine);
  // At a frame boundary: shows the machine if its picture changed. Returns when to look again.
  MachineTime ShowIfDue(const Machine& machine, bool force = false);
  void ShowOnCanvas(const Machine& machine, std::optional<Box> changed);
  void OfferFinishedFiles();
  void OfferFinishedFilesIfDue(const Machine& machine);
  void NoteMoments(const Machine& machine, bool waitingForKey);

  FinishedFiles files_;
  ShownPicture shown_;
  FrameLooks looks_;
  web_page::CanvasSize canvas_{};
  Picture picture_;  // the machine's picture as the canvas shows it once it has drawn
  PictureScaler scaler_;
  Picture scaled_;  // the changed box of it at the canvas's size
  std::optional<VideoMode> notedMode_;
  MachineTime nextFilesLook_ = 0;
  bool stopped_ = false;
};

void WebDisplay::RunUntil(Machine& machine, MachineTime deadline, bool wakeOnInput) {
  looks_.ProgramRan();
  NoteMoments(machine, wakeOnInput);
  while (true) {
    const bool hidden = FollowVisibility(machine);
    const MachineTime reach = machine.clock.WallNow() + kLeadOverPage;
    machine.clock.AdvanceTo(std::min(reach, deadline));
    OfferFinishedFilesIfDue(machine);
    TakeKeys(machine);
    if (wakeOnInput && (machine.keyboard.HasCode() || machine.keyboard.BreakRequested())) return;
    // At the deadline the program goes on and changes the picture at once, at the same moment
    // (the spinner's next glyph); what it shows then is looked at when it waits next.
    if (machine.clock.Now() >= deadline) return;
    const MachineTime lookAgain = ShowIfDue(machine);

    int restMs = kHiddenRestMs;
    if (!hidden) {
      const MachineTime rest = std::min(deadline, lookAgain) - reach;
      if (rest <= 0) continue;
      restMs = static_cast<int>(
          std::min<MachineTime>((rest + Milliseconds(1) - 1) / Milliseconds(1), kLongestRestMs));
    }
    web_page::Rest(restMs);
  }
}

// The program looks for keys between its steps, with its picture perhaps half changed (the
// spinner's cursor stepped back onto the glyph it is about to replace); the page shows the
// machine only when its time runs on, in RunUntil, as the page could not draw before the
// program rests anyway.
void WebDisplay::Poll(Machine& machine) {
  looks_.ProgramRan();
  FollowVisibility(machine);
  TakeKeys(machine);
}

void WebDisplay::Stop(const Machine& machine) {
  if (stopped_) return;
  stopped_ = true;
  OfferFinishedFiles();
  ShowIfDue(machine, true);
}

// A hidden tab stops the machine's clock, as a suspended process does: a wait goes on where it
// was when the tab is shown again.
bool WebDisplay::FollowVisibility(Machine& machine) {
  const bool hidden = web_page::Hidden();
  if (hidden)
    machine.clock.PauseWall();
  else
    machine.clock.ResumeWall();
  return hidden;
}

void WebDisplay::TakeKeys(Machine& machine) {
  while (const auto event = web_page::TakeKeyEvent()) {
    const WebKey key = MapWebKey({event->code, event->key, event->ctrl, event->alt});
    switch (key.kind) {
      case WebKey::Kind::Key:
        machine.keyboard.Push(key.key);
        break;
      case WebKey::Kind::Text:
        for (const char code : key.text)
          machine.keyboard.Push(KeyStroke::Character(static_cast<std::uint8_t>(code)));
        break;
      case WebKey::Kind::Break:
        machine.keyboard.RequestBreak();
        break;
      case WebKey::Kind::None:
        break;
    }
  }
}

MachineTime WebDisplay::ShowIfDue(const Machine& machine, bool force) {
  const MachineTime now = machine.clock.Now();
  const web_page::CanvasSize canvas = web_page::Canvas();
  const bool whole = force || canvas != canvas_;
  if (looks_.LookedInFrameOf(now) && !whole) return looks_.Next(now, shown_);
  const std::optional<Box> changed = shown_.Changes(machine, now);
  looks_.Looked(now);
  if (!changed && !whole) return looks_.Next(now, shown_);
  canvas_ = canvas;
  if (canvas.width <= 0 || canvas.height <= 0) return looks_.Next(now, shown_);
  ShowOnCanvas(machine, whole ? std::nullopt : changed);
  shown_.Remember(machine);
  return looks_.Next(now, shown_);
}

// Renders, scales and hands over only the dots that show the box of the machine's picture that
// changed since the last one handed over (all of them without one): a turn of the spinner is a
// cell, not the screen.
void WebDisplay::ShowOnCanvas(const Machine& machine, std::optional<Box> changed) {
  if (changed) {
    RenderMachine(machine, picture_, *changed);
  } else {
    RenderMachine(machine, picture_);
  }
  // On a new canvas, or a picture of another size, everything is scaled and drawn anew.
  if (!changed || picture_.width != scaler_.sourceWidth() ||
      picture_.height != scaler_.sourceHeight()) {
    scaler_ = PictureScaler(picture_.width, picture_.height, canvas_.width, canvas_.height);
    changed = Box{0, 0, picture_.width, picture_.height};
  }
  // Only the dots that show the box are scaled, not whole rows of the canvas.
  const Box box = scaler_.Showing(*changed);
  if (box.width <= 0 || box.height <= 0) return;
  scaled_.Resize(box.width, box.height);
  scaler_.ScaleBox(picture_, *changed, scaled_.pixels.data(), box.width);
  const std::vector<PackedRgb> dots = CanvasDots(scaled_, {0, 0, box.width, box.height});
  web_page::Show(dots.data(), box.x, box.y, box.width, box.height, canvas_);
}

void WebDisplay::NoteMoments(const Machine& machine, bool waitingForKey) {
  const double machineMs = static_cast<double>(machine.clock.Now()) / 1e6;
  if (machine.mode != notedMode_) {
    notedMode_ = machine.mode;
    web_page::NoteMoment(machine.mode == VideoMode::Text ? "text" : "graphics", machineMs);
  }
  if (waitingForKey) web_page::NoteMoment("key", machineMs);
}

void WebDisplay::OfferFinishedFilesIfDue(const Machine& machine) {
  if (machine.clock.Now() < nextFilesLook_) return;
  nextFilesLook_ = machine.clock.Now() + kFilesLookEvery;
  OfferFinishedFiles();
}

void WebDisplay::OfferFinishedFiles() {
  for (const std::string& name : files_.Look()) {
    std::ifstream in(name, std::ios::binary);
    std::ostringstream bytes;
    if (!in || !(bytes << in.rdbuf())) {
      web_page::ReportOfferFailure(
          name, std::string("it could not be read back: ") + std::strerror(errno));
      continue;
    }
    if (const std::string problem = web_page::OfferDownload(DownloadName(name), bytes.str());
        !problem.empty())
      web_page::ReportOfferFailure(name, problem);
  }
}

}  // namespace

std::unique_ptr<Display> MakeWebDisplay() {
  return std::make_unique<WebDisplay>();
}

}  // namespace zdn
