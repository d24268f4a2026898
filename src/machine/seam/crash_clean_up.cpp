// SPDX-License-Identifier: MIT
#include "machine/seam/crash_clean_up.h"

#include <unistd.h>

#include <array>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <exception>
#include <utility>

#include "machine/dos/text_file.h"
#include "machine/seam/ending_signals.h"
#include "machine/seam/host_output.h"

namespace zdn {
namespace {

constexpr std::array kCrashes = {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL};
// Held off during the clean-up too, so that nothing stops the process half given back.
constexpr std::array kStops = {SIGTSTP, SIGTTIN, SIGTTOU};

GiveBackStep giveBackStep = nullptr;
ReplacedActions replaced;  // the crashes' and, AtOnce, the ending signals'
std::terminate_handler previousTerminate = nullptr;
// Ample for the clean-up, which is all a handler on this stack does; not on the heap, so that
// it outlives every object that may still be torn down when the process exits.
alignas(16) std::array<char, 64 * 1024> crashStack;
bool onOwnStack = false;
stack_t previousStack{};

// The file first: a display's step may take away the folder it was in, once it is empty.
void CleanUp() {
  if (const char* pending = PendingTemporaryFile()) ::unlink(pending);
  if (const GiveBackStep step = giveBackStep) step();
}

void OnFatalSignal(int signal) {
  const int saved = errno;
  CleanUp();
  // The action the process had before: normally the default one, which ends it with this
  // signal as its cause once this handler returns and the signal is no longer held.
  ::sigaction(signal, &replaced.previous[static_cast<std::size_t>(signal)], nullptr);
  ::raise(signal);
  errno = saved;
}

void OnTerminate() {
  CleanUp();
  if (previousTerminate != nullptr) previousTerminate();
  std::abort();
}

}  // namespace

sigset_t CrashSignals() {
  sigset_t set;
  sigemptyset(&set);
  for (int signal : kCrashes) sigaddset(&set, signal);
  return set;
}

CrashCleanUp::CrashCleanUp(GiveBackStep giveBack, Ending ending) {
  giveBackStep = giveBack;
  // One signal at a time: the mask holds any other off until the clean-up is done.
  struct sigaction action {};
  action.sa_handler = OnFatalSignal;
  action.sa_mask = EndingSignals();
  for (int signal : kCrashes) sigaddset(&action.sa_mask, signal);
  for (int signal : kStops) sigaddset(&action.sa_mask, signal);
  action.sa_flags = SA_RESTART;
  if (ending == Ending::AtOnce) TakeEndingSignals(action, replaced);
  stack_t stack{};
  stack.ss_sp = crashStack.data();
  stack.ss_size = crashStack.size();
  onOwnStack = ::sigaltstack(&stack, &previousStack) == 0;
  // A crash is handled whatever the caller chose, and on the stack of its own.
  if (onOwnStack) action.sa_flags |= SA_ONSTACK;
  for (int signal : kCrashes) {
    const auto index = static_cast<std::size_t>(signal);
    replaced.taken[index] = ::sigaction(signal, &action, &replaced.previous[index]) == 0;
  }
  previousTerminate = std::set_terminate(OnTerminate);
}

CrashCleanUp::~CrashCleanUp() {
  PutBackActions(replaced);
  // The stack that was there before (a sanitizer's, say), or none.
  if (std::exchange(onOwnStack, false)) ::sigaltstack(&previousStack, nullptr);
  std::set_terminate(previousTerminate);
  giveBackStep = nullptr;
}

void EndProcessNow(int status, std::string_view line) {
  CleanUp();
  if (WriteAll(STDERR_FILENO, line) == 0) WriteAll(STDERR_FILENO, "\n");
  ::_exit(status);
}

}  // namespace zdn
