// SPDX-License-Identifier: MIT
#include "displays/window/window_interrupt.h"

#include <csignal>

namespace zdn {
namespace {

volatile std::sig_atomic_t typed = 0;

void OnInterrupt(int, siginfo_t* info, void*) {
  if (info != nullptr && info->si_code == SI_KERNEL) {
    typed = 1;
    return;
  }
  // Sent by another program: the run ends by the signal, as it would have without us.
  ::signal(SIGINT, SIG_DFL);
  ::raise(SIGINT);
}

}  // namespace

void TypedInterrupt::Take() {
  if (taken_) return;
  if (::sigaction(SIGINT, nullptr, &previous_) != 0 || previous_.sa_handler == SIG_IGN) return;
  struct sigaction action {};
  action.sa_sigaction = OnInterrupt;
  action.sa_flags = SA_SIGINFO | SA_RESTART;
  sigemptyset(&action.sa_mask);
  if (::sigaction(SIGINT, &action, nullptr) != 0) return;
  typed = 0;
  taken_ = true;
}

void TypedInterrupt::Release() {
  if (!taken_) return;
  taken_ = false;
  ::sigaction(SIGINT, &previous_, nullptr);
}

bool TypedInterrupt::Typed() {
  if (typed == 0) return false;
  typed = 0;
  return true;
}

}  // namespace zdn
