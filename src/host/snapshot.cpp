// SPDX-License-Identifier: MIT
#include "host/snapshot.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>
#include <vector>

#include "displays/render/png_file.h"
#include "displays/render/renderer.h"
#include "host/file_descriptor.h"
#include "host/temporary_file.h"
#include "machine/dos/cp437.h"
#include "machine/dos/message_text.h"
#include "machine/seam/ending_signals.h"

namespace zdn {
namespace {

// Turns the machine's state into a set of files and puts them in a folder that the process's
// effective user owns. WriteSnapshot builds the contents in memory, choosing the dumps by video
// mode, then writes temporaries through one folder descriptor and renames them.
// PrepareSnapshotFolder makes the same ownership check ahead of time, but keeps nothing open, so
// WriteSnapshot repeats it. A default HostError means success.
template <std::size_t N>
std::string_view Bytes(const std::array<std::uint8_t, N>& array) {
  return {reinterpret_cast<const char*>(array.data()), array.size()};
}

std::string Shown(const std::filesystem::path& path) {
  return PrintableText(path.native(), 200);
}

// The folder, opened, if it is a folder of this user's: in anyone else's, a name could be a
// link planted to have the snapshot overwrite a file of ours.
int OpenOwnFolder(const std::filesystem::path& folder, HostError& error) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) {
    error = HostError::SnapshotFailure("cannot open the snapshot folder " + Shown(folder) + ": " +
                                       std::strerror(errno));
    return -1;
  }
  struct stat status {};
  // Asks the open descriptor, not the path, so the folder checked is the one later used even if
  // the path comes to name another.
  if (::fstat(fd, &status) != 0 || status.st_uid != ::geteuid()) {
    ::close(fd);
    error = HostError::SnapshotFailure("the snapshot folder " + Shown(folder) +
                                       " belongs to another user");
    return -1;
  }
  // The caller owns the descriptor; -1 means that `error` has been set.
  return fd;
}

// Takes the error number as an argument, since errno may have changed by the time the message is
// built.
HostError CannotWrite(const std::filesystem::path& file, int failure) {
  return HostError::SnapshotFailure("cannot write " + Shown(file) + ": " + std::strerror(failure));
}

}  // namespace

// Reads only the character byte of each cell, not the attribute after it. Trailing blanks stay, so
// the rows keep their width in characters though not in bytes: 0xC4 is U+2500, three bytes in
// UTF-8.
std::string TextPageAsUtf8(const TextPage& page) {
  std::string text;
  for (int row = 0; row < kTextRows; ++row) {
    for (int column = 0; column < kTextColumns; ++column)
      AppendUtf8(text, Cp437ToUnicode(page[CellOffset(column, row)]));
    text += '\n';
  }
  return text;
}

std::string SnapshotJson(const Machine& machine, std::uint8_t attribute) {
  const MachineTime now = machine.clock.Now();
  std::string dac;
  dac.reserve(2 * kPaletteBytes);
  for (std::uint8_t byte : machine.dac) {
    // Two hex digits and the terminating zero.
    char hex[3];
    std::snprintf(hex, sizeof hex, "%02x", byte);
    dac += hex;
  }
  char head[512];
  // The milliseconds are split with integers, so no digit is rounded: 70086300 ns gives 70 and
  // 86300, which %06 pads to "70.086300". The cursor is kept from 0 and written from 1, as
  // MoveCursor counts.
  std::snprintf(head, sizeof head,
                "{\n  \"mode\": \"%s\",\n  \"time_ms\": %lld.%06lld,\n  \"time_ns\": %lld,\n"
                "  \"frame\": %lld,\n  \"ticks\": %u,\n"
                "  \"cursor\": {\"column\": %d, \"row\": %d, \"visible\": %s},\n"
                "  \"attribute\": %u,\n",
                machine.mode == VideoMode::Text ? "text" : "graphics",
                static_cast<long long>(now / 1'000'000), static_cast<long long>(now % 1'000'000),
                static_cast<long long>(now), static_cast<long long>(FrameAt(now)),
                static_cast<unsigned>(machine.timer.Count(now)), machine.cursor.column + 1,
                machine.cursor.row + 1, machine.CursorVisible() ? "true" : "false",
                static_cast<unsigned>(attribute));
  // The colour registers are joined on as a string, so `head` needs no room for them.
  return std::string(head) + "  \"dac\": \"" + dac + "\"\n}\n";
}

HostError PrepareSnapshotFolder(const std::filesystem::path& folder) {
  std::error_code made;
  // The result is not a test of success: it is false for a folder that already exists. Only the
  // error code tells a failure.
  std::filesystem::create_directories(folder, made);
  if (made)
    return HostError::SnapshotFailure("cannot make the snapshot folder " + Shown(folder) + ": " +
                                      made.message());
  HostError error;
  const FileDescriptor opened(OpenOwnFolder(folder, error));
  if (opened.Get() < 0) return error;
  // Checks with the effective user's rights, as creating a file will; making a name in a folder
  // takes both write and search permission.
  if (::faccessat(opened.Get(), ".", W_OK | X_OK, AT_EACCESS) != 0)
    return HostError::SnapshotFailure("cannot write into the snapshot folder " + Shown(folder) +
                                      ": " + std::strerror(errno));
  return {};
}

HostError WriteSnapshot(const std::filesystem::path& folder, std::string_view name,
                        const Machine& machine, std::uint8_t attribute) {
  const std::string base(name);
  std::vector<std::pair<std::string, std::string>> files;
  files.emplace_back(base + ".json", SnapshotJson(machine, attribute));
  if (machine.mode == VideoMode::Text) {
    files.emplace_back(base + ".bin", std::string(Bytes(machine.textPage)));
    files.emplace_back(base + ".txt", TextPageAsUtf8(machine.textPage));
  } else {
    files.emplace_back(base + ".raw", std::string(Bytes(machine.frameBuffer)));
  }
  // Encoded before the folder is touched, so a failure here leaves no temporary to remove.
  std::optional<std::string> png = EncodePng(RenderMachine(machine));
  if (!png)
    return HostError::SnapshotFailure("cannot write " + Shown(folder / (base + ".png")) +
                                      ": PNG encoding failed");
  files.emplace_back(base + ".png", std::move(*png));

  // No signal ends the process while a temporary exists.
  const EndingSignalsHeld held;
  HostError error;
  // One descriptor serves all the temporaries and renames, so they stay in the same folder even if
  // its path changes meanwhile.
  const FileDescriptor opened(OpenOwnFolder(folder, error));
  if (opened.Get() < 0) return error;
  // Every file is written before any is put in place: a failure leaves the snapshot that was
  // there before, whole.
  std::vector<PendingFile> pending;
  for (const auto& [fileName, bytes] : files) {
    // Listed before it is written, so that the loop below also finds and removes a temporary that
    // was only partly written.
    PendingFile& file = pending.emplace_back(PendingFile{fileName, {}});
    if (const int failure = WriteTemporary(opened.Get(), file, bytes); failure != 0) {
      error = CannotWrite(folder / fileName, failure);
      break;
    }
  }
  for (PendingFile& file : pending) {
    // No temporary was created for this entry, so there is nothing to rename or remove.
    if (file.temporary.empty()) continue;
    // renameat() replaces a link of the name rather than following it.
    if (!error &&
        ::renameat(opened.Get(), file.temporary.c_str(), opened.Get(), file.name.c_str()) == 0)
      continue;
    // Only the first failure is reported. Once `error` is set, the remaining temporaries are
    // removed instead of renamed.
    if (!error) {
      const int failure = errno;
      error = CannotWrite(folder / file.name, failure);
    }
    ::unlinkat(opened.Get(), file.temporary.c_str(), 0);
  }
  return error;
}

}  // namespace zdn
