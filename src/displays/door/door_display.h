// SPDX-License-Identifier: MIT
// The door: the program for one BBS caller, on the connection the board hands over, in code
// page 437 ANSI-BBS (or UTF-8 where the terminal takes it), on the real clock. Frames go out
// paced by round trips (a cursor report asked after each), so a slow or distant caller gets
// fewer, whole frames while the machine goes on at its own pace. A hang-up, the end of the
// caller's time or too long without a key end the run with an exit status of their own.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "displays/ansi/ansi_keys.h"
#include "displays/ansi/cell_encoder.h"
#include "displays/ansi/frame_pacer.h"
#include "displays/ansi/page_view.h"
#include "displays/ansi/sixel_picture.h"
#include "displays/door/application_folder.h"
#include "displays/door/door_limits.h"
#include "displays/door/door_link.h"
#include "displays/door/door_log.h"
#include "displays/door/door_output.h"
#include "displays/door/door_page.h"
#include "displays/door/door_settings.h"
#include "displays/door/door_terminal.h"
#include "displays/door/telnet.h"
#include "machine/seam/display.h"

namespace zdn {

// What the door knows of the caller before the run, from the command line and the drop file.
struct DoorCaller {
  int node = 0;
  std::string alias;
  std::optional<int> minutesLeft;  // no limit when empty
  int idleSeconds = 300;           // 0: no limit
  std::optional<int> dropFileRows;
  std::string dropFile;  // the drop file as given, for the log; empty when none
};

class DoorDisplay final : public Display {
 public:
  DoorDisplay(DoorLink link, bool telnet, DoorCaller caller, std::unique_ptr<DoorLog> log,
              std::unique_ptr<ApplicationFolder> folder);
  ~DoorDisplay() override;
  DoorDisplay(const DoorDisplay&) = delete;
  DoorDisplay& operator=(const DoorDisplay&) = delete;

  void WriteBeforeStart(Machine& machine, std::string_view text) override;
  std::string ReadLineBeforeStart(Machine& machine, std::size_t capacity) override;
  void Start(Machine& machine) override;
  void RunUntil(Machine& machine, MachineTime deadline, bool wakeOnInput) override;
  void Poll(Machine& machine) override;
  bool HasOwnInput() const override { return true; }
  void FileInPlace(std::string_view name) override;
  bool NoteEnd(int exitCode, std::string_view standardOutputText,
               std::string_view standardErrorLine) override;
  void Stop(const Machine& machine) override;

 private:
  std::int64_t Now() const;  // the door's own steady clock, ns
  void Begin();
  void AskTerminal();
  // Sends questions that a cursor report ends, and notes when.
  void Ask(std::string_view questions);
  void WaitForReports(int reports, std::int64_t timeoutNs);
  void Service(Machine* machine);
  // Ends the run when a signal has come.
  void TakeSignal();
  // Reads and decodes one slice of input; false when none was waiting.
  bool ReadSlice();
  void HandleEvents(Machine* machine);
  // A cursor report (where the terminal stands) or its device attributes (what it is).
  void TakeAnswer(std::string_view answer);
  void CheckLimits();
  [[noreturn]] void End(int code, const std::string& why, std::string_view message);
  bool CanSendFrame() const;
  void Present(const Machine& machine);
  void Compose(const Machine& machine, std::string& out);
  // The picture as a sixel image; nothing when it is as last sent.
  std::string SixelFrame(const Machine& machine);
  // The program's text for its standard output as the caller's terminal is sent it.
  std::string CallerText(std::string_view text);
  // What the terminal is to show (with telnet, FFh doubled), and telnet's own commands.
  void Send(std::string_view bytes);
  void SendProtocol(std::string_view bytes);
  void Flush();
  void Sleep(std::int64_t timeoutNs);
  std::int64_t NextTimer() const;
  std::string Notice() const;
  // At the end: the caller's screen stays as it is for a moment before the line drops.
  void ShowLastWords();
  // The terminal answers cursor reports at all.
  bool AnswersReports() const { return cursorReports_ > 0; }

  DoorLink link_;
  bool telnet_;
  DoorCaller caller_;
  std::unique_ptr<DoorLog> log_;
  std::unique_ptr<ApplicationFolder> folder_;
  std::int64_t origin_;

  bool begun_ = false, started_ = false, stopped_ = false;
  int endCode_ = 0;  // kHangUpExitCode: the caller is gone, and is sent nothing more
  std::string endReason_;
  int programExitCode_ = 0;  // as the program ended, where the door did not end it itself
  std::string errorLine_;
  std::string lastOutput_;  // the program's last text for its standard output
  bool applicationLogged_ = false;
  bool noticeShown_ = false;     // the run ended with a notice of the door's on the bottom row
  bool statusLineBack_ = false;  // a CTerm's status line is given back already

  TelnetLayer telnetLayer_;
  AnsiKeyDecoder decoder_{CallerKeys(false)};
  std::vector<AnsiEvent> events_;
  std::deque<KeyStroke> earlyKeys_;  // typed before the machine was on show
  bool earlyBreak_ = false;
  DoorTerminal terminal_;
  int cursorReports_ = 0;
  // When the questions awaiting an answer went out, and their bytes.
  std::int64_t questionsSentAt_ = 0;
  std::size_t questionsBytes_ = 0;
  bool asked_ = false;  // the terminal has answered, or had its time to
  // The caller's screen (DoorTerminal::ViewColumns, ViewRows).
  int columns_ = kTextColumns;
  int rows_ = kTextRows - 1;

  CellEncoder writer_{CallerEncoding(false)};
  CellGrid screen_;
  PageView view_;  // the page on the caller's screen
  int shownTop_ = 0;
  VideoMode shownMode_ = VideoMode::Text;
  std::array<Rgb, 16> shownPalette_{};
  bool paletteChanged_ = false;
  bool dirty_ = true;
  std::int64_t lastFrame_ = -1;
  // The title as sixels (DoorTerminal::SixelTitle), until the link is found too slow for them.
  bool shownSixel_ = false;
  bool picturesInBlocks_ = false;
  SixelEncoder sixel_;
  std::unique_ptr<PictureRgb> picture_ = std::make_unique<PictureRgb>();
  struct SixelSource {
    bool valid = false;
    FrameBuffer frameBuffer{};
    Palette dac{};
  };
  std::unique_ptr<SixelSource> sixelSource_ = std::make_unique<SixelSource>();
  // Frames paced by the caller's answers to a cursor report.
  FramePacer pacer_{CallerPacing()};
  DoorOutput output_;

  DoorLimits limits_;
  std::string shownNotice_;
};

// The door; none when it cannot start, the caller and the sysop told why (the reason in the
// log, or in the system log when the log is what failed).
std::unique_ptr<Display> OpenDoorDisplay(const DoorSettings& settings);

}  // namespace zdn
