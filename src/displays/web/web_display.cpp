// SPDX-License-Identifier: MIT
#include "displays/web/web_display.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <vector>

#include "displays/render/picture_scaler.h"
#include "displays/render/renderer.h"
#include "displays/render/scale.h"
#include "displays/render/shown_picture.h"
#include "displays/web/canvas_patch.h"
#include "displays/web/finished_files.h"
#include "displays/web/web_keys.h"
#include "displays/web/web_page.h"
#include "machine/console.h"

namespace zdn {
namespace {

// The page's timers fire a few milliseconds late at best, so a wait shorter than this is not
// slept: machine time runs ahead of the page's clock by at most this much, and the next wait
// that is slept makes up for it.
constexpr MachineTime kLeadOverPage = Milliseconds(8);
// The page's animation frames come at the monitor's rate, 60 a second on most.
constexpr MachineTime kAnimationFrame = Milliseconds(17);
// A hidden tab's timers run once a second at most; it looks again at that pace.
constexpr int kHiddenRestMs = 1000;
// The longest rest between looks at the page while nothing is due.
constexpr int kLongestRestMs = 1000;

// The renderer's 0x00RRGGBB dots as the canvas takes them: R, G, B, A bytes in memory.
void ToCanvasOrder(Picture& picture) {
  for (PackedRgb& dot : picture.pixels)
    dot = 0xFF000000u | ((dot & 0xFFu) << 16) | (dot & 0xFF00u) | ((dot >> 16) & 0xFFu);
}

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
    return ReadLineAtKeyboard(capacity);
  }
  void Stop(const Machine& machine) override;

 private:
  void FollowVisibility(Machine& machine);
  void TakeKeys(Machine& machine);
  // At a frame boundary: shows the machine if its picture changed. Returns when to look again.
  MachineTime ShowIfDue(const Machine& machine, bool force = false);
  void OfferFinishedFiles();
  void NoteMoments(const Machine& machine, bool waitingForKey);

  FinishedFiles files_;
  ShownPicture shown_;
  std::int64_t checkedFrame_ = -1;
  bool changedSinceCheck_ = true;
  web_page::CanvasSize canvas_{};
  Picture picture_;
  Picture scaled_;
  Picture onCanvas_;  // what the canvas shows once the boxes handed over are drawn
  std::optional<VideoMode> notedMode_;
  bool stopped_ = false;
};

void WebDisplay::RunUntil(Machine& machine, MachineTime deadline, bool wakeOnInput) {
  changedSinceCheck_ = true;
  OfferFinishedFiles();
  NoteMoments(machine, wakeOnInput);
  while (true) {
    FollowVisibility(machine);
    const MachineTime reach = machine.clock.WallNow() + kLeadOverPage;
    machine.clock.AdvanceTo(std::min(reach, deadline));
    TakeKeys(machine);
    if (wakeOnInput && (machine.keyboard.HasCode() || machine.keyboard.BreakRequested())) return;
    const MachineTime lookAgain = ShowIfDue(machine);
    if (machine.clock.Now() >= deadline) return;

    int restMs = kHiddenRestMs;
    if (!web_page::Hidden()) {
      const MachineTime rest = std::min(deadline, lookAgain) - reach;
      if (rest <= 0) continue;
      restMs = static_cast<int>(
          std::min<MachineTime>((rest + Milliseconds(1) - 1) / Milliseconds(1), kLongestRestMs));
    }
    web_page::Rest(restMs);
  }
}

void WebDisplay::Poll(Machine& machine) {
  changedSinceCheck_ = true;
  FollowVisibility(machine);
  TakeKeys(machine);
  ShowIfDue(machine);
}

void WebDisplay::Stop(const Machine& machine) {
  if (stopped_) return;
  stopped_ = true;
  OfferFinishedFiles();
  ShowIfDue(machine, true);
}

// A hidden tab stops the machine's clock, as a suspended process does: a wait goes on where it
// was when the tab is shown again.
void WebDisplay::FollowVisibility(Machine& machine) {
  if (web_page::Hidden())
    machine.clock.PauseWall();
  else
    machine.clock.ResumeWall();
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
  const std::int64_t frame = FrameAt(now);
  const web_page::CanvasSize canvas = web_page::Canvas();
  const bool resized = canvas != canvas_;
  auto nextLook = [&] {
    if (changedSinceCheck_) return FrameStart(frame + 1);
    return shown_.Blinking() ? NextBlinkChange(now) : kNever;
  };
  if (frame == checkedFrame_ && !resized && !force) return nextLook();
  const bool unchanged = !resized && !force && shown_.Matches(machine);
  // The page shows one picture an animation frame; a new one waits until the last is drawn,
  // which wakes the program.
  if (!unchanged && !force && web_page::ShowPending()) return now + kAnimationFrame;
  checkedFrame_ = frame;
  changedSinceCheck_ = false;
  if (unchanged) return nextLook();
  canvas_ = canvas;
  if (canvas.width <= 0 || canvas.height <= 0) return nextLook();
  RenderMachine(machine, picture_);
  ToCanvasOrder(picture_);
  const PictureScaler scaler(picture_.width, picture_.height, canvas.width, canvas.height,
                             Scaling::Nearest);
  scaled_.Resize(canvas.width, canvas.height);
  scaler.Scale(picture_, 0, picture_.height, scaled_.pixels.data(), canvas.width);
  const std::optional<Box> changed =
      resized || force ? Box{0, 0, canvas.width, canvas.height} : ChangedBox(onCanvas_, scaled_);
  if (changed) {
    const std::vector<PackedRgb> dots = CutBox(scaled_, *changed);
    web_page::Show(dots.data(), changed->x, changed->y, changed->width, changed->height, canvas);
    std::swap(onCanvas_, scaled_);
  }
  shown_.Remember(machine);
  return nextLook();
}

void WebDisplay::NoteMoments(const Machine& machine, bool waitingForKey) {
  const double machineMs = static_cast<double>(machine.clock.Now()) / 1e6;
  if (machine.mode != notedMode_) {
    notedMode_ = machine.mode;
    web_page::NoteMoment(machine.mode == VideoMode::Text ? "text" : "graphics", machineMs);
  }
  if (waitingForKey) web_page::NoteMoment("key", machineMs);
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
    if (const std::string problem = web_page::OfferDownload(name, bytes.str()); !problem.empty())
      web_page::ReportOfferFailure(name, problem);
  }
}

}  // namespace

std::unique_ptr<Display> MakeWebDisplay() {
  return std::make_unique<WebDisplay>();
}

}  // namespace zdn
