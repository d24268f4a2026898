// SPDX-License-Identifier: MIT
#include "displays/terminal/terminal_tty.h"

#include <fcntl.h>
#include <pthread.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <csignal>
#include <optional>
#include <string_view>

#include "displays/ansi/cell_encoder.h"
#include "machine/seam/crash_clean_up.h"
#include "machine/seam/ending_signals.h"

namespace zdn {
namespace {

// Cancel (a sequence cut short), and synchronized output off (kSynchronizedEnd) where a frame
// that switched it on was cut short: every whole frame switches it off itself, and terminals
// complain of a stop while they are not holding a frame.
constexpr std::string_view kCancel = "\x18";
// Standard colours, the terminal's own cursor shape, cursor shown, a cleared screen with the
// cursor at the top, normal screen. Where there is an alternate screen the clearing is not seen;
// where there is none (GNU screen's default, the Linux console, a VT100), the last frame goes and
// what the program leaves starts at the top, as it does on the normal screen elsewhere.
constexpr std::string_view kLeave = "\x1b[0m\x1b[0 q\x1b[?25h\x1b[H\x1b[2J\x1b[?1049l";
// The alternate screen, the cursor hidden until a frame shows it, and the VGA's cursor: a
// blinking underline.
constexpr std::string_view kEnter = "\x1b[?1049h\x1b[?25l\x1b[3 q";

// Every signal whose default action ends the process ends it at once, the terminal given back
// first (CrashCleanUp); the stops ask the main loop to suspend.
constexpr std::array kStopSignals = {SIGTSTP, SIGTTIN, SIGTTOU};

// The signals held off while the terminal is given back, so that none finds it half given
// back; and SIGTTOU, so that a program in the background can still give it back. Only
// async-signal-safe calls: the crash clean-up gives the terminal back.
sigset_t GivingBackMask() {
  sigset_t mask = EndingSignals();
  const sigset_t crashes = CrashSignals();
  sigorset(&mask, &mask, &crashes);
  for (int signal : kStopSignals) sigaddset(&mask, signal);
  return mask;
}

int ttyFd = -1;
termios foundModes{};
termios rawModes{};
volatile std::sig_atomic_t taken = 0;
volatile std::sig_atomic_t outputCut = 0;
volatile std::sig_atomic_t synchronizedFrames = 0;
volatile std::sig_atomic_t resizedFlag = 0, continuedFlag = 0, suspendFlag = 0;
int signalPipe[2] = {-1, -1};
bool handlersInstalled = false;
std::array<struct sigaction, NSIG> previousActions{};
std::optional<CrashCleanUp> crashCleanUp;

void WriteAllSafely(std::string_view text) {
  while (!text.empty()) {
    const ssize_t written = ::write(ttyFd, text.data(), text.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return;
    text.remove_prefix(static_cast<std::size_t>(written));
  }
}

void WakeMainLoop() {
  const int saved = errno;
  const char byte = 1;
  [[maybe_unused]] const ssize_t ignored = ::write(signalPipe[1], &byte, 1);
  errno = saved;
}

void OnResize(int) {
  resizedFlag = 1;
  WakeMainLoop();
}

void OnContinue(int) {
  continuedFlag = 1;
  WakeMainLoop();
}

void OnStopRequest(int) {
  suspendFlag = 1;
  WakeMainLoop();
}

// While a handler runs, `mask` (GivingBackMask) holds the other signals off.
void Install(int signal, void (*handler)(int), const sigset_t& mask, bool keepIgnored, int flags) {
  struct sigaction action {};
  action.sa_handler = handler;
  action.sa_mask = mask;
  action.sa_flags = flags;
  struct sigaction& previous = previousActions[static_cast<std::size_t>(signal)];
  ::sigaction(signal, &action, &previous);
  // A signal the caller chose to ignore (nohup) stays ignored.
  if (keepIgnored && previous.sa_handler == SIG_IGN) ::sigaction(signal, &previous, nullptr);
}

void InstallHandlers() {
  if (handlersInstalled) return;
  if (signalPipe[0] < 0 && ::pipe2(signalPipe, O_NONBLOCK | O_CLOEXEC) != 0)
    signalPipe[0] = signalPipe[1] = -1;
  crashCleanUp.emplace(GiveBackTerminal, CrashCleanUp::Ending::AtOnce);
  const sigset_t mask = GivingBackMask();
  // Not restarted: a read or write of the terminal from the background gets SIGTTIN or SIGTTOU
  // again each time it is restarted, for ever; interrupted, the main loop stops the program.
  for (int signal : kStopSignals) Install(signal, OnStopRequest, mask, true, 0);
  Install(SIGWINCH, OnResize, mask, false, SA_RESTART);
  Install(SIGCONT, OnContinue, mask, false, SA_RESTART);
  handlersInstalled = true;
}

void RemoveHandlers() {
  if (!handlersInstalled) return;
  auto restore = [](int signal) {
    ::sigaction(signal, &previousActions[static_cast<std::size_t>(signal)], nullptr);
  };
  for (int signal : kStopSignals) restore(signal);
  restore(SIGWINCH);
  restore(SIGCONT);
  crashCleanUp.reset();
  handlersInstalled = false;
}

// Stops the process (with `wholeJob`, its whole process group) by `signal`'s default action,
// the signal unblocked and this program's handler out of the way; back once continued, or at
// once when the process group is orphaned and the stop is not acted on.
void StopBy(int signal, bool wholeJob) {
  struct sigaction stop {};
  stop.sa_handler = SIG_DFL;
  sigemptyset(&stop.sa_mask);
  struct sigaction ours {};
  ::sigaction(signal, &stop, &ours);
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, signal);
  ::sigprocmask(SIG_UNBLOCK, &only, nullptr);
  if (wholeJob)
    ::kill(0, signal);
  else
    ::raise(signal);
  ::sigaction(signal, &ours, nullptr);
}

// A program in the background may not take the terminal: it stops, as programs that use the
// terminal do, until it is brought to the foreground. False when that can never happen (its
// process group is orphaned, so the stop signal is not acted on).
bool WaitForForeground() {
  while (true) {
    // A terminal that is not this process's controlling one has no foreground to wait for.
    const pid_t foreground = ::tcgetpgrp(ttyFd);
    if (foreground < 0 || foreground == ::getpgrp()) return true;
    continuedFlag = 0;
    StopBy(SIGTTOU, true);  // the whole job stops, as the shell expects
    if (!continuedFlag) return false;
  }
}

bool EnterRawMode() {
  if (!WaitForForeground()) return false;
  termios modes{};
  if (::tcgetattr(ttyFd, &modes) != 0) return false;
  foundModes = modes;
  modes.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR |
                                          ICRNL | IXON | IXOFF);
  modes.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  modes.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
  modes.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB);
  modes.c_cflag |= CS8;
  modes.c_cc[VMIN] = 1;
  modes.c_cc[VTIME] = 0;
  if (::tcsetattr(ttyFd, TCSANOW, &modes) != 0) return false;
  rawModes = modes;
  ::fcntl(ttyFd, F_SETFL, ::fcntl(ttyFd, F_GETFL) | O_NONBLOCK);
  taken = 1;
  WriteAllSafely(kEnter);
  return true;
}

}  // namespace

int OpenControllingTerminal() {
  const int fd = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return -1;
  if (!::isatty(fd)) {
    ::close(fd);
    return -1;
  }
  return fd;
}

bool TakeTerminal(int fd) {
  ttyFd = fd;
  InstallHandlers();
  if (EnterRawMode()) return true;
  RemoveHandlers();
  return false;
}

void GiveBackTerminal() {
  const sigset_t mask = GivingBackMask();
  sigset_t before;
  ::pthread_sigmask(SIG_BLOCK, &mask, &before);
  if (taken) {
    const int flags = ::fcntl(ttyFd, F_GETFL);
    if (flags >= 0) ::fcntl(ttyFd, F_SETFL, flags & ~O_NONBLOCK);
    if (outputCut) {
      WriteAllSafely(kCancel);
      if (synchronizedFrames) WriteAllSafely(kSynchronizedEnd);
    }
    outputCut = 0;
    WriteAllSafely(kLeave);
    ::tcsetattr(ttyFd, TCSANOW, &foundModes);
    // Only now: a signal that came meanwhile, held off until here, finds the work done.
    taken = 0;
  }
  ::pthread_sigmask(SIG_SETMASK, &before, nullptr);
}

void ReassertRawMode() {
  if (!taken) return;
  ::tcsetattr(ttyFd, TCSANOW, &rawModes);
  ::fcntl(ttyFd, F_SETFL, ::fcntl(ttyFd, F_GETFL) | O_NONBLOCK);
}

void ReleaseTerminal() {
  GiveBackTerminal();
  RemoveHandlers();
  if (ttyFd >= 0) ::close(ttyFd);
  ttyFd = -1;
}

void MarkOutputCut(bool cut) {
  outputCut = cut ? 1 : 0;
}

void MarkSynchronizedFrames(bool synchronized) {
  synchronizedFrames = synchronized ? 1 : 0;
}

bool SuspendProgram() {
  GiveBackTerminal();
  StopBy(SIGTSTP, false);
  return EnterRawMode();
}

TerminalSignals TakeTerminalSignals() {
  char drain[64];
  while (signalPipe[0] >= 0 && ::read(signalPipe[0], drain, sizeof drain) > 0) {
  }
  TerminalSignals signals;
  signals.resized = resizedFlag != 0;
  signals.continued = continuedFlag != 0;
  signals.suspendRequested = suspendFlag != 0;
  resizedFlag = 0;
  continuedFlag = 0;
  suspendFlag = 0;
  return signals;
}

int TerminalSignalDescriptor() {
  return signalPipe[0];
}

}  // namespace zdn
