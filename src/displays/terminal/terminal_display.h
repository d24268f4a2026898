// SPDX-License-Identifier: MIT
// The terminal display: the whole machine in the controlling terminal, on the real clock.
// Frames go out at most once a display frame and 60 times a second, as the changes since the
// last frame, and each only once the terminal has answered after the one before: a slow or
// distant terminal gets fewer, and the machine never waits for it.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "displays/ansi/ansi_keys.h"
#include "displays/ansi/far_end_probe.h"
#include "displays/ansi/frame_pacer.h"
#include "displays/render/shown_picture.h"
#include "displays/terminal/terminal_frame.h"
#include "displays/terminal/terminal_layout.h"
#include "machine/seam/display.h"

namespace zdn {

class TerminalDisplay final : public Display {
 public:
  // `fd` is the controlling terminal, open for reading and writing; the display owns it.
  // `guessed`: the depth is the environment's guess, to be raised where the terminal answers
  // that it takes more.
  // `codeset`: the characters the terminal takes and sends.
  TerminalDisplay(int fd, ColourDepth depth, bool guessed = false, Codeset codeset = Codeset::Utf8);
  ~TerminalDisplay() override;
  TerminalDisplay(const TerminalDisplay&) = delete;
  TerminalDisplay& operator=(const TerminalDisplay&) = delete;

  void Start(Machine& machine) override;
  void RunUntil(Machine& machine, MachineTime deadline, bool wakeOnInput) override;
  void Poll(Machine& machine) override;
  bool HasOwnInput() const override { return true; }
  void Stop(const Machine& machine) override;

 private:
  void Service(Machine& machine);
  void ReadInput();
  void HandleEvents(Machine& machine);
  // A reply to the pacer's query or to the queries of the start; true when it was the last of
  // the latter's answers (the probing is over).
  bool RouteReply(const std::string& reply);
  void TakeReply(Machine& machine, const std::string& reply);
  void ProbeFeatures(Machine& machine);
  void UseFeatures();
  void ReadSize();
  void PauseWhileTooSmall(Machine& machine);
  void AwaitAnswers();
  bool NeedsFrame(const Machine& machine, MachineTime moment) const;
  // `needsFrame`: NeedsFrame(machine, moment), as the caller found it.
  MachineTime NextFrameWanted(const Machine& machine, MachineTime moment, MachineTime wall,
                              bool needsFrame) const;
  void Present(const Machine& machine, MachineTime moment, MachineTime wall);
  void ShowSizeNotice();
  void Suspend(Machine& machine);
  void RemoveImageNow();
  void Send(std::string&& bytes);
  void FlushPending();
  void Redraw();
  void Sleep(std::int64_t waitNs);
  [[noreturn]] void Lost(const std::string& why);

  int fd_;
  ColourDepth depth_;
  bool depthGuessed_;
  Codeset codeset_;
  bool started_ = false;
  bool stopped_ = false;
  FarEnd features_;
  AnsiKeyDecoder decoder_;
  std::vector<AnsiEvent> events_;
  std::unique_ptr<FrameComposer> composer_;
  ImageKind imageKind_ = ImageKind::None;
  // The link was found too slow for images: the picture is drawn in blocks for the run.
  bool picturesInBlocks_ = false;
  // The answers to the queries of the start are taken until the last of them comes, however
  // late; none is taken after that, or from a terminal that never answers.
  bool probing_ = false;
  std::int64_t probeEndsAt_ = 0;
  // When the queries went out, and their bytes: their round trip is the link's first measure.
  std::int64_t probeSentAt_ = 0;
  std::size_t probeBytes_ = 0;
  FramePacer pacer_{LocalTerminalPacing()};
  TerminalSize size_{};
  bool noticeShown_ = false;
  // While the page cannot be shown, the machine clock stands still and keys wait, so that
  // nothing happens unseen; Ctrl+Break ends that.
  bool pausedForSize_ = false;
  bool breakSeen_ = false;
  std::vector<KeyStroke> heldKeys_;
  // What the terminal was last drawn from; the terminal's own cursor shows the cursor.
  ShownPicture shown_{ShownPicture::Cursor::DisplaysOwn};
  TerminalSize shownSize_{};
  std::int64_t lastFrame_ = -1;    // machine frame of the last frame sent
  MachineTime lastFrameWall_ = 0;  // and the wall clock then
  std::string pending_;            // what the terminal has not taken yet
  std::size_t pendingFrom_ = 0;
};

// The terminal display on the controlling terminal, drawing with `colours` (Guess: what the
// terminal says it has); null, with the reason in `error`, when there is no terminal or it
// cannot place its cursor (TERM unset, dumb, or without cursor addressing).
std::unique_ptr<Display> OpenTerminalDisplay(ColourDepth colours, std::string& error);

}  // namespace zdn
