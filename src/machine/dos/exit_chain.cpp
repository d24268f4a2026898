// SPDX-License-Identifier: MIT
#include "machine/dos/exit_chain.h"

#include <cstdio>
#include <string_view>
#include <utility>

namespace zdn {
namespace {

ExitStep chainHead = nullptr;
int ioResult = 0;
std::string ioReason;

// The location names the place of the failed check: the segment a hash of the source file,
// the offset its line, so that two reports from the same place read the same.
unsigned SegmentOf(std::string_view file) {
  const auto slash = file.find_last_of('/');
  if (slash != std::string_view::npos) file.remove_prefix(slash + 1);
  unsigned hash = 0x811C;
  for (char c : file) hash = ((hash * 31) ^ static_cast<unsigned char>(c)) & 0xFFFF;
  return hash;
}

}  // namespace

ExitStep SwapExitStep(ExitStep step) {
  return std::exchange(chainHead, step);
}

void RunExitSteps() {
  while (ExitStep step = std::exchange(chainHead, nullptr)) step();
}

void EndRun(int status, std::string line) {
  RunExitSteps();
  throw ProgramTermination{status, {}, std::move(line)};
}

int IoResult() {
  return ioResult;
}

void SetIoFailure(int code, std::string reason) {
  if (ioResult != 0) return;  // the first failure is the one to report
  ioResult = code;
  ioReason = std::move(reason);
}

void IoCheck(CodeLocation where) {
  if (ioResult == 0) return;
  const int code = std::exchange(ioResult, 0);
  RunTimeErrorExit(code, std::exchange(ioReason, {}), where);
}

std::string RunTimeErrorText(int code, CodeLocation where) {
  char text[64];
  std::snprintf(text, sizeof text, "Runtime error %03d at %04X:%04X.\r\n", code % 1000,
                SegmentOf(where.file), where.line & 0xFFFF);
  return text;
}

void RunTimeErrorExit(int code, std::string reason, CodeLocation where) {
  RunExitSteps();
  throw ProgramTermination{code, RunTimeErrorText(code, where),
                           reason.empty() ? std::string{} : "zdnapp: " + reason};
}

void EndForWantOfKeys() {
  EndRun(kOutOfKeysExitCode,
         "zdnapp: the key script has no keys left, and the program waits for one");
}

void ResetExitChain() {
  chainHead = nullptr;
  ioResult = 0;
  ioReason.clear();
}

}  // namespace zdn
