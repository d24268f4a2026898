// SPDX-License-Identifier: MIT
#include "host/recording_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "host/temporary_file.h"
#include "machine/dos/message_text.h"
#include "machine/seam/ending_signals.h"

namespace zdn {

// Puts a recording in place in two stages that share one open folder. Open settles the destination
// before the run and keeps the folder's descriptor; Write later creates, renames or removes names
// relative to it. The destructor closes it.
RecordingFile::~RecordingFile() {
  if (folder_ >= 0) ::close(folder_);
}

HostError RecordingFile::CannotWrite(const std::string& reason) const {
  return HostError::RecordingFailure("cannot write the recording " +
                                     PrintableText(path_.native(), 200) + ": " + reason);
}

HostError RecordingFile::CannotWrite(int failure) const {
  return CannotWrite(std::string(std::strerror(failure)));
}

HostError RecordingFile::Open(const std::filesystem::path& path) {
  // Stored before the first check, because CannotWrite names this path in its message.
  path_ = path;
  const std::filesystem::path name = path.filename();
  // A path such as "out/" has an empty file name, so it is refused as a folder.
  if (name.empty() || name == "." || name == "..") return CannotWrite(EISDIR);
  name_ = name.native();
  const std::filesystem::path folder = path.has_parent_path() ? path.parent_path() : ".";
  folder_ = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder_ < 0) return CannotWrite(errno);
  if (::faccessat(folder_, ".", W_OK | X_OK, AT_EACCESS) != 0) return CannotWrite(errno);
  struct stat named {};
  // A link to a folder passes, since renameat() replaces the link itself.
  if (::fstatat(folder_, name_.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(named.st_mode))
    return CannotWrite(EISDIR);
  return {};
}

HostError RecordingFile::Write(std::string_view bytes) const {
  // No signal ends the process while the temporary exists.
  const EndingSignalsHeld held;
  PendingFile file{name_, {}};
  int failure = WriteTemporary(folder_, file, bytes);
  if (failure == 0 && ::renameat(folder_, file.temporary.c_str(), folder_, name_.c_str()) == 0)
    return {};
  // Taken before unlinkat(), which may change errno.
  if (failure == 0) failure = errno;
  if (!file.temporary.empty()) ::unlinkat(folder_, file.temporary.c_str(), 0);
  return CannotWrite(failure);
}

}  // namespace zdn
