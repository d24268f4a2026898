// SPDX-License-Identifier: MIT
// The signals that end a door run. The board's hang-up, SIGHUP (a pty's carrier gone) or
// SIGTERM (the board's next warning), and every other signal whose default action would end
// the process (SIGINT, SIGQUIT, SIGUSR1, SIGALRM, ...) end the run, not at once in the handler:
// the door ends it in its own loop, where the caller's modes, the board's descriptors, the
// folder and the log can still be seen to. A signal that was ignored when the door started
// (nohup) stays ignored.
#pragma once

namespace zdn {

void CatchDoorSignals();
// The first signal that came, 0 while none has.
int CaughtSignal();
// Readable once one has come: for poll().
int CaughtSignalDescriptor();

}  // namespace zdn
