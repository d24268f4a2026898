// SPDX-License-Identifier: MIT
// Turns the bytes an ANSI terminal sends into the keys of the PC's keyboard, for a local
// terminal and a BBS caller alike: one table of escape sequences (both cursor-key modes, the
// VT220's numbered keys, CTerm's editing keys, the Linux console's function keys), UTF-8 or
// code page 437 characters, 08h and 7Fh both Backspace, Ctrl+C as Ctrl+Break, and the
// terminal's answers to queries kept apart from the keys. What differs between the two kinds
// of device is a KeyProfile.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "displays/ansi/codeset.h"
#include "machine/hardware/keyboard.h"

namespace zdn {

struct AnsiEvent {
  enum class Kind {
    Key,
    Break,    // Ctrl+C
    Suspend,  // Ctrl+Z, where the profile suspends
    Answer,   // the terminal's answer to a query, whole, in `answer`
  };
  Kind kind = Kind::Key;
  KeyStroke key{};
  std::string answer;
  bool operator==(const AnsiEvent&) const = default;
};

struct KeyProfile {
  // The terminal's characters: UTF-8, or single bytes of code page 437 or of some other set.
  Codeset codeset = Codeset::Utf8;
  // How long the rest of an escape sequence may take to come: a lone Esc is the Esc key once
  // this has passed.
  std::int64_t loneEscapeNs = 60'000'000;
  // Esc and a letter or digit is that key with Alt (a local terminal's Meta). Where it is
  // not, Esc and a character are the two keys, as a caller who types fast sends them.
  bool altKeys = true;
  // OSC, DCS and APC strings are answers (a local terminal is asked in them).
  bool stringAnswers = true;
  // CSI row ; column R is the answer to a cursor report, not a function key.
  bool cursorReports = false;
  // NUL and a scan code is a key without a character (DoorWay); elsewhere NUL is nothing.
  bool doorWayKeys = false;
  // CR, CR LF, CR NUL and a lone LF are each one Enter (a board's line ends); elsewhere LF is
  // Ctrl+J.
  bool oneEnter = false;
  // Ctrl+Z suspends the program, as a terminal's job control does.
  bool suspendKey = false;
};

// A terminal on this machine: what the locale says, quick sequences, Alt keys, job control.
KeyProfile LocalTerminalKeys(Codeset codeset);
// A BBS caller: code page 437 or UTF-8, sequences split by the network (a lone Esc waits
// 400 ms), DoorWay keys, a board's line ends, cursor reports to measure the screen.
KeyProfile CallerKeys(bool utf8);

class AnsiKeyDecoder {
 public:
  explicit AnsiKeyDecoder(KeyProfile profile = {}) : profile_(profile) {}

  const KeyProfile& Profile() const { return profile_; }
  void SetCodeset(Codeset codeset) { profile_.codeset = codeset; }

  // Takes in bytes read at `nowNs` (any steady clock in nanoseconds) and appends the events
  // they complete. An unfinished sequence at the end is held for the next bytes.
  void Feed(std::string_view bytes, std::int64_t nowNs, std::vector<AnsiEvent>& events);

  // When the held bytes are to be given up as keys; nothing when none are held.
  std::optional<std::int64_t> GiveUpAt() const;

  // Gives up the held bytes if their time has come: a lone Esc becomes the Esc key.
  void Expire(std::int64_t nowNs, std::vector<AnsiEvent>& events);

 private:
  void Decode(bool giveUp, std::vector<AnsiEvent>& events);

  KeyProfile profile_;
  std::string held_;
  std::int64_t heldSince_ = 0;
  // An answer or sequence too long to be one was dropped: its rest is dropped as it comes, up
  // to its end, or until the bytes stop coming for a sequence's time.
  enum class Skipping { None, String, Sequence };
  Skipping skipping_ = Skipping::None;
  std::int64_t lastBytesAt_ = 0;
  bool afterCarriageReturn_ = false;  // a LF or NUL right after CR is part of the Enter
};

// The row and column (1-based) of a cursor report `answer` ("\x1b[24;80R").
struct CursorReport {
  int row = 0, column = 0;
};
std::optional<CursorReport> ReadCursorReport(std::string_view answer);

}  // namespace zdn
