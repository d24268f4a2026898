// SPDX-License-Identifier: MIT
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <ctime>

#include "displays/door/door_display.h"
#include "displays/door/drop_file.h"

namespace zdn {

std::unique_ptr<Display> OpenDoorDisplay(const DoorSettings& door, std::string& error) {
  auto log = std::make_unique<DoorLog>();
  if (door.log) {
    error = log->Open(*door.log);
    if (!error.empty()) return nullptr;
  }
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
  } else {
    caller.idleSeconds = 0;
  }
  log->SetCaller(caller.node, caller.alias);
  if (!door.dropFile && !door.local) log->Write("no drop file given; defaults used");
  for (const std::string& warning : reading.warnings) log->Write("drop file: " + warning);

  const std::string io = door.local ? "stdio" : door.io;
  std::optional<DoorLink> link = DoorLink::Open(io, error);
  if (!link) {
    log->Write("cannot start: " + error);
    return nullptr;
  }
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
  auto folder = std::make_unique<ApplicationFolder>();
  error =
      folder->Enter(door.outputDir.value_or("."), std::time(nullptr), caller.node, caller.alias);
  if (!error.empty()) {
    log->Write("cannot start: " + error);
    return nullptr;
  }
  return std::make_unique<DoorDisplay>(std::move(*link), door.telnet && !door.local,
                                       std::move(caller), std::move(log), std::move(folder));
}

}  // namespace zdn
