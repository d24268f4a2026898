// SPDX-License-Identifier: MIT
#include "machine/dos/text_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "machine/dos/exit_chain.h"
#include "machine/seam/display.h"

namespace zdn {
namespace {

constexpr std::size_t kBufferSize = 4096;
// mkostemp's six characters after the name and its full stop.
constexpr std::string_view kTemporaryTail = ".XXXXXX";

// Kept as a plain array so that a signal handler may read it.
std::array<char, 4096> pendingTemporary{};

void SetPending(const std::string& name) {
  const std::size_t length = std::min(name.size(), pendingTemporary.size() - 1);
  std::memcpy(pendingTemporary.data(), name.data(), length);
  pendingTemporary[length] = '\0';
}

mode_t CreationMode() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

bool SameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// ".NAME_ENDING.XXXXXX" with anything (or nothing) before the ending, as CreateTextFile names
// its temporaries.
bool IsTemporaryName(std::string_view name, std::string_view nameEnding) {
  const std::size_t tail = nameEnding.size() + kTemporaryTail.size();
  if (name.size() < 1 + tail || name.front() != '.') return false;
  const std::string_view end = name.substr(name.size() - tail);
  if (!end.starts_with(nameEnding) || end[nameEnding.size()] != '.') return false;
  return std::all_of(end.end() - 6, end.end(),
                     [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; });
}

}  // namespace

const char* PendingTemporaryFile() {
  return pendingTemporary[0] != '\0' ? pendingTemporary.data() : nullptr;
}

TextFile::~TextFile() {
  Discard();
}

void TextFile::Discard() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  if (!temporaryName_.empty()) ::unlink(temporaryName_.c_str());
  temporaryName_.clear();
  pendingTemporary[0] = '\0';
  buffer_.clear();
  inPlace_ = false;
  signalsHeld_.reset();
}

void TextFile::Fail(int code, const char* doing) {
  SetIoFailure(code, std::string("cannot ") + doing + " " + name_ + ": " + std::strerror(code));
  Discard();
}

void TextFile::Flush() {
  std::string_view rest = buffer_;
  while (!rest.empty()) {
    const ssize_t written = ::write(fd_, rest.data(), rest.size());
    if (written < 0 && errno == EINTR) continue;
    if (written < 0) return Fail(errno, "write");
    if (written == 0) {
      SetIoFailure(kShortWriteError, "cannot write " + name_ + ": the disk took no more");
      return Discard();
    }
    rest.remove_prefix(static_cast<std::size_t>(written));
  }
  buffer_.clear();
}

// Makes the locked temporary. A later run's clean-up may take a temporary in the moment
// between its making and its lock, so the lock is followed by a look that the name still
// leads to this file.
bool TextFile::CreateTemporary(mode_t mode) {
  for (int attempt = 0; attempt < 8; ++attempt) {
    std::string temporary = "." + name_ + std::string(kTemporaryTail);
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0) return false;
    struct stat opened {
    }, named{};
    if (::flock(fd, LOCK_EX) != 0 || ::fstat(fd, &opened) != 0) {
      const int error = errno;
      ::close(fd);
      ::unlink(temporary.c_str());
      errno = error;
      return false;
    }
    if (::lstat(temporary.c_str(), &named) != 0 || !SameFile(opened, named)) {
      ::close(fd);
      continue;
    }
    if (::fchmod(fd, mode) != 0) {
      const int error = errno;
      ::close(fd);
      ::unlink(temporary.c_str());
      errno = error;
      return false;
    }
    fd_ = fd;
    temporaryName_ = temporary;
    SetPending(temporary);
    return true;
  }
  errno = EEXIST;
  return false;
}

// The folder takes no new file: write into the earlier one, as DOS did. Nothing of it changes
// until the file is closed.
void TextFile::OpenInPlace() {
  const int fd = ::open(name_.c_str(), O_WRONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return;
  struct stat opened {};
  if (::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode)) {
    ::close(fd);
    return;
  }
  fd_ = fd;
  inPlace_ = true;
}

void TextFile::CloseInPlace() {
  const auto length = static_cast<off_t>(buffer_.size());
  Flush();
  if (fd_ < 0) return;
  if (::ftruncate(fd_, length) != 0) return Fail(errno, "write");
  if (::fsync(fd_) != 0) return Fail(errno, "write");
  const int fd = std::exchange(fd_, -1);
  if (::close(fd) != 0) return Fail(errno, "write");
  Discard();
}

void CreateTextFile(TextFile& file, std::string_view name) {
  file.Discard();
  file.name_ = std::string(name);
  mode_t mode = CreationMode();
  struct stat target {};
  const bool earlier = ::lstat(file.name_.c_str(), &target) == 0;
  if (earlier) {
    if (S_ISDIR(target.st_mode)) return file.Fail(EISDIR, "replace");
    // A read-only file is not replaced, as DOS refuses to overwrite one.
    if (S_ISREG(target.st_mode) && (target.st_mode & 0222) == 0)
      return file.Fail(EACCES, "replace");
    // The new file takes the earlier one's permissions.
    if (S_ISREG(target.st_mode)) mode = target.st_mode & 07777;
  }
  file.signalsHeld_.emplace();
  if (file.CreateTemporary(mode)) return;
  const int error = errno;
  if (error == EACCES && earlier && S_ISREG(target.st_mode)) {
    file.OpenInPlace();
    if (file.fd_ >= 0) return;
  }
  file.Fail(error, "create");
}

void WriteText(TextFile& file, std::string_view text) {
  if (file.fd_ < 0) return;
  file.buffer_ += text;
  if (!file.inPlace_ && file.buffer_.size() >= kBufferSize) file.Flush();
}

void WriteLine(TextFile& file, std::string_view text) {
  WriteText(file, text);
  WriteText(file, "\r\n");
}

void CloseTextFile(TextFile& file) {
  if (file.fd_ < 0) return;
  if (file.inPlace_) return file.CloseInPlace();
  file.Flush();
  if (file.fd_ < 0) return;
  if (::fsync(file.fd_) != 0) return file.Fail(errno, "write");
  // The descriptor, and with it the lock, stays open over the rename, so that no clean-up can
  // take the finished temporary first. rename() replaces a link at the target rather than
  // following it.
  if (::rename(file.temporaryName_.c_str(), file.name_.c_str()) != 0)
    return file.Fail(errno, "replace");
  file.temporaryName_.clear();
  // Everything is on the disk already; closing can report nothing that matters any more.
  ::close(std::exchange(file.fd_, -1));
  pendingTemporary[0] = '\0';
  // The rename itself must reach the disk too, or a power cut could still lose the new file.
  if (const int folder = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC); folder >= 0) {
    ::fsync(folder);
    ::close(folder);
  }
  if (pc.display != nullptr) pc.display->FileInPlace(file.name_);
  file.Discard();
}

void RemoveStaleTemporaries(std::string_view nameEnding) {
  if (const int here = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC); here >= 0)
    RemoveStaleTemporariesIn(here, nameEnding);
}

void RemoveStaleTemporariesIn(int folderToRead, std::string_view nameEnding) {
  DIR* folder = ::fdopendir(folderToRead);
  if (folder == nullptr) {
    ::close(folderToRead);
    return;
  }
  const int folderFd = ::dirfd(folder);
  while (const dirent* entry = ::readdir(folder)) {
    if (!IsTemporaryName(entry->d_name, nameEnding)) continue;
    struct stat named {
    }, opened{};
    if (::fstatat(folderFd, entry->d_name, &named, AT_SYMLINK_NOFOLLOW) != 0 ||
        !S_ISREG(named.st_mode))
      continue;
    const int fd =
        ::openat(folderFd, entry->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) continue;
    // A writer still holds its lock; a file that changed under the name is not the one looked at.
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::fstat(fd, &opened) == 0 &&
        SameFile(named, opened) &&
        ::fstatat(folderFd, entry->d_name, &named, AT_SYMLINK_NOFOLLOW) == 0 &&
        SameFile(named, opened))
      ::unlinkat(folderFd, entry->d_name, 0);
    ::close(fd);
  }
  ::closedir(folder);
}

}  // namespace zdn
