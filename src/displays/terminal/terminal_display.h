// The terminal display: the whole machine in the controlling terminal, on the real clock.
// Frames go out at most once a display frame and 60 times a second, as the changes since the
// last frame; a terminal that takes them slowly gets fewer, and the machine never waits for it.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "displays/render/shown_picture.h"
#include "displays/terminal/terminal_features.h"
#include "displays/terminal/terminal_frame.h"
#include "displays/terminal/terminal_keys.h"
#include "displays/terminal/terminal_layout.h"
#include "machine/display.h"

namespace zdn {

class TerminalDisplay final : public Display {
 public:
  // `fd` is the controlling terminal, open for reading and writing; the display owns it.
  TerminalDisplay(int fd, ColourDepth depth);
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
  void ReadInput(Machine& machine);
  void HandleEvents(Machine& machine);
  void ProbeFeatures(Machine& machine);
  void ReadSize();
  bool NeedsFrame(const Machine& machine, MachineTime moment) const;
  MachineTime NextFrameWanted(const Machine& machine, MachineTime moment, MachineTime wall) const;
  void Present(const Machine& machine, MachineTime moment, MachineTime wall);
  void ShowSizeNotice();
  void Suspend(Machine& machine);
  void RemoveImageNow();
  void Send(std::string&& bytes);
  void FlushPending();
  void Redraw();
  void Sleep(MachineTime wall, MachineTime wakeAt);

  int fd_;
  ColourDepth depth_;
  bool started_ = false;
  bool stopped_ = false;
  TerminalFeatures features_;
  KeyDecoder decoder_;
  std::vector<TerminalEvent> events_;
  std::unique_ptr<FrameComposer> composer_;
  TerminalSize size_{};
  bool noticeShown_ = false;
  // What the terminal was last drawn from; the terminal's own cursor shows the cursor.
  ShownPicture shown_{ShownPicture::Cursor::DisplaysOwn};
  TerminalSize shownSize_{};
  std::int64_t lastFrame_ = -1;    // machine frame of the last frame sent
  MachineTime lastFrameWall_ = 0;  // and the wall clock then
  std::string pending_;            // what the terminal has not taken yet
  std::size_t pendingFrom_ = 0;
};

// The terminal display on the controlling terminal, drawing with `colours` (Guess: what the
// terminal says it has); null, with the reason in `error`, when there is no terminal.
std::unique_ptr<Display> OpenTerminalDisplay(ColourDepth colours, std::string& error);

}  // namespace zdn
