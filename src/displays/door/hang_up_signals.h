// SPDX-License-Identifier: MIT
// The board's hang-up: SIGHUP (a pty's carrier gone) or SIGTERM (the board's next warning)
// ends the run as a hang-up, not at once in the handler: the door ends it in its own loop,
// where files and modes can still be given back.
#pragma once

namespace zdn {

void CatchHangUpSignals();
// The signal that came (SIGHUP or SIGTERM), 0 while none has.
int HangUpSignal();
// Readable once one has come: for poll().
int HangUpDescriptor();

}  // namespace zdn
