// SPDX-License-Identifier: MIT
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <ctime>

#include "displays/door/door_display.h"
#include "displays/door/drop_file.h"

namespace zdn {
namespace {

// What a caller sees of a door that cannot start: boards show the door's standard error, or
// its first bytes, on the caller's screen, and a message meant for the sysop is no message for
// a caller.
constexpr std::string_view kCannotStartLine =
    "The application door cannot start; the sysop has been told.";

// After that line, the end of the call, with time for the caller's terminal to take it.
constexpr std::int64_t kLastWordsDrain = 500'000'000;

// One line on the caller's connection (or, without one, the standard error), from wherever the
// caller's cursor is; the connection is not in the door's modes yet, so one write does.
void TellCaller(int fd, std::string_view line) {
  const std::string text = "\r\n" + std::string(line) + "\r\n";
  [[maybe_unused]] const ssize_t written = ::write(fd, text.data(), text.size());
}

}  // namespace

std::unique_ptr<Display> OpenDoorDisplay(const DoorSettings& door) {
  auto log = std::make_unique<DoorLog>();
  std::string logError;
  if (door.log) logError = log->Open(*door.log);
  DropFileReading reading;
  if (door.dropFile && !door.local) reading = ReadDropFile(*door.dropFile);
  const DropFile& drop = reading.file;

  DoorCaller caller;
  caller.node = door.local ? 0 : door.node.value_or(drop.node.value_or(0));
  caller.alias = drop.alias;
  if (!door.local) {
    caller.minutesLeft = door.minutes ? door.minutes : drop.minutesLeft;
    caller.idleSeconds = door.idleSeconds;
    caller.dropFileRows = drop.rows;
    if (door.dropFile) caller.dropFile = door.dropFile->string();
  } else {
    caller.idleSeconds = 0;
  }
  log->SetCaller(caller.node, caller.alias);
  if (!door.dropFile && !door.local) log->Write("no drop file given; defaults used");
  for (const std::string& warning : reading.warnings) log->Write("drop file: " + warning);

  // The whole reason goes to the sysop: into the log, or into the system log when the log
  // itself is what failed. The caller gets one line; the sysop trying the door on their own
  // terminal (--local) is the caller, and gets the reason.
  std::string linkError;
  std::optional<DoorLink> link = DoorLink::Open(door.local ? "stdio" : door.io, linkError);
  auto cannotStart = [&](const std::string& reason) -> std::unique_ptr<Display> {
    log->WriteSurely("cannot start: " + reason);
    TellCaller(link ? link->Output() : STDERR_FILENO,
               door.local ? "zdnapp: " + reason : std::string(kCannotStartLine));
    if (link) link->EndCall(kLastWordsDrain);
    return nullptr;
  };
  if (!link) return cannotStart(linkError);
  if (!logError.empty()) return cannotStart(logError);
  // Some boards show the door's standard error to the caller: it goes to the log instead.
  if (log->Descriptor() >= 0)
    ::dup2(log->Descriptor(), STDERR_FILENO);
  else if (!door.local && ::isatty(STDERR_FILENO))
    if (const int nowhere = ::open("/dev/null", O_WRONLY | O_CLOEXEC); nowhere >= 0) {
      ::dup2(nowhere, STDERR_FILENO);
      ::close(nowhere);
    }
  // The sysop's folders and files, readable by the sysop's group, by nobody else.
  ::umask(027);
  const std::filesystem::path base = door.outputDir.value_or(DefaultApplicationsFolder());
  if (base.empty())
    return cannotStart(
        "no --output-dir given, and the door's user has no home folder to keep "
        "applications in");
  auto folder = std::make_unique<ApplicationFolder>();
  if (const std::string error = folder->Enter(base, std::time(nullptr), caller.node, caller.alias);
      !error.empty())
    return cannotStart(error);
  return std::make_unique<DoorDisplay>(std::move(*link), door.telnet && !door.local,
                                       std::move(caller), std::move(log), std::move(folder));
}

}  // namespace zdn
