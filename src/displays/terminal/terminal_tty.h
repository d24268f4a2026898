// SPDX-License-Identifier: MIT
// The controlling terminal, taken for the run and given back exactly as it was found on every
// way out: the end of the run, a signal that ends the process, a crash, std::terminate, and
// around a suspension. One per process, since signal handlers must reach it.
#pragma once

namespace zdn {

// Opens the controlling terminal (/dev/tty) for reading and writing; -1 if there is none.
int OpenControllingTerminal();

// Raw mode (no echo, no line editing, no signals from Ctrl+C or Ctrl+Z, no flow control),
// non-blocking, the alternate screen, the cursor hidden; and the signal handlers that give it
// all back, for every signal that ends the process. A program in the background stops until
// it is in the foreground first. False if `fd` is no terminal, or it can never be had.
bool TakeTerminal(int fd);

// Gives the terminal back: its modes, a shown cursor, the standard colours, the normal
// screen (a cleared one, where the terminal has no alternate screen). Safe in a signal handler;
// does nothing the second time.
void GiveBackTerminal();

// Raw mode again, after the program was stopped and continued by others (the shell may have
// set its own modes meanwhile).
void ReassertRawMode();

// Takes the signal handlers out again and closes the terminal; after GiveBackTerminal.
void ReleaseTerminal();

// The last write to the terminal was cut short: it may have stopped inside an escape
// sequence, which the bytes that give the terminal back must first cancel.
void MarkOutputCut(bool cut);

// Frames are sent in synchronized output: a frame cut short leaves the terminal holding it,
// and giving the terminal back must end that.
void MarkSynchronizedFrames(bool synchronized);

// Stops the program as the shell's Ctrl+Z does, with the terminal given back meanwhile, and
// takes it again when the program is continued in the foreground (continued in the
// background, it stops again until then). False when the terminal can never be had again.
bool SuspendProgram();

// What the signal handlers have seen since the last call.
struct TerminalSignals {
  bool resized = false;
  bool continued = false;         // the terminal may have been used by others meanwhile
  bool suspendRequested = false;  // SIGTSTP, SIGTTIN, SIGTTOU
};
TerminalSignals TakeTerminalSignals();

// Readable when a signal has come: for poll().
int TerminalSignalDescriptor();

}  // namespace zdn
