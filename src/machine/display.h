// A display shows the machine and feeds it keys. Displays are the only code that knows about
// windows, terminals or other screens of the host; the program above the machine sees only
// the emulated PC. Snapshots are not a display's: the host writes them from the machine.
#pragma once

#include "machine/machine.h"

namespace zdn {

// How many colours a display that draws with a palette of its own may use; Guess asks the
// display to find out.
enum class ColourDepth { Guess, TrueColour, Palette256, Palette16 };

class Display {
 public:
  virtual ~Display() = default;

  // The console has started: from now on the machine is on show. Before this, the program
  // talks to the host's standard input and output.
  virtual void Start(Machine& machine) = 0;

  // Real clock only. Lets machine time run until `deadline` (kNever: until input), showing the
  // machine as its frames go by and turning outside input into keys. With `wakeOnInput`,
  // returns as soon as a key code or a Ctrl+Break has arrived. On return the machine clock
  // stands at the deadline, or at the moment the input arrived.
  virtual void RunUntil(Machine& machine, MachineTime deadline, bool wakeOnInput) = 0;

  // Takes in pending outside input without waiting.
  virtual void Poll(Machine& machine) = 0;

  // Whether a person can type here; a headless display has only its key script.
  virtual bool HasOwnInput() const = 0;

  // The run is over, whichever way it ended: give back everything taken (terminal modes,
  // windows), leaving the last text page's rows in sight. Called once; must be safe to call
  // even if Start never was.
  virtual void Stop(const Machine& machine) = 0;
};

}  // namespace zdn
