// SPDX-License-Identifier: MIT
// A display shows the machine and feeds it keys. Displays are the only code that knows about
// windows, terminals or other screens of the host; the program above the machine sees only
// the emulated PC. Snapshots are not a display's: the host writes them from the machine.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "machine/hardware/machine.h"

namespace zdn {

// How many colours a display that draws with a palette of its own may use; Guess asks the
// display to find out.
enum class ColourDepth { Guess, TrueColour, Palette256, Palette16 };

class Display {
 public:
  virtual ~Display() = default;

  // The console has started: from now on the machine is on show. Before this, the program
  // talks to its standard output and input, through the two calls below.
  virtual void Start(Machine& machine) = 0;

  // Before Start, the program writes its banner to the standard output, then reads the line
  // that answers it from the standard input: at most `capacity` characters of it are kept, and
  // the machine clock stands at the moment the line came. Where those handles are is the
  // display's to say, as it is the one that knows where the user is:
  // - by default they are the host's own standard output and input;
  // - a web page has no others to show, so they are this PC's own screen and keyboard, as
  //   DOS's CON device is: the banner goes on the text page at the cursor and the line is typed
  //   at the keyboard (the console's WriteOnPage and ReadLineAtKeyboard);
  // - a door is itself the caller's connection, and the machine is not on show there yet: it
  //   sends the banner down that connection as text, where a terminal would show a program's
  //   standard output, and reads the answer from it key by key, as a board's connection has
  //   no line editing of its own.
  virtual void WriteBeforeStart(Machine& machine, std::string_view text);
  virtual std::string ReadLineBeforeStart(Machine& machine, std::size_t capacity);

  // Real clock only. Lets machine time run until `deadline` (kNever: until input), showing the
  // machine as its frames go by and turning outside input into keys. With `wakeOnInput`,
  // returns as soon as a key code or a Ctrl+Break has arrived. On return the machine clock
  // stands at the deadline, or at the moment the input arrived.
  virtual void RunUntil(Machine& machine, MachineTime deadline, bool wakeOnInput) = 0;

  // Takes in pending outside input without waiting.
  virtual void Poll(Machine& machine) = 0;

  // Whether a person can type here; a headless display has only its key script.
  virtual bool HasOwnInput() const = 0;

  // A file the program wrote is complete and in place under `name`, in the current folder,
  // for a display that keeps a record of runs: the record has it even if the run is cut short.
  virtual void FileInPlace(std::string_view /*name*/) {}

  // Just before Stop: how the program ended, with its text for the standard output (a run-time
  // error's) and its line for the standard error (either may be empty), for a display that
  // keeps a record of runs. True when the display shows the standard output's text itself in
  // its Stop, as the door does, whose caller's connection is the program's standard output.
  virtual bool NoteEnd(int /*exitCode*/, std::string_view /*standardOutputText*/,
                       std::string_view /*standardErrorLine*/) {
    return false;
  }

  // The run is over, whichever way it ended: give back everything taken (terminal modes,
  // windows), leaving the last text page's rows in sight. Called once; must be safe to call
  // even if Start never was.
  virtual void Stop(const Machine& machine) = 0;
};

}  // namespace zdn
