/*
 * Replaces a text file in one step: text gathers in a buffer, goes to a hidden temporary, and gets
 * its real name only at the close. CreateTextFile comes first, then the writes, then
 * CloseTextFile. A failure records the error and discards the temporary, leaving fd_ at -1, which
 * turns later writes and the close into no-ops.
 */
#include "machine/text_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "machine/exit_chain.h"

namespace zdn {
namespace {

constexpr std::size_t kBufferSize = 4096;

// Kept as a plain array so that a signal handler may read it.
std::array<char, 4096> pendingTemporary{};

void SetPending(const std::string& name) {
  const std::size_t length = std::min(name.size(), pendingTemporary.size() - 1);
  std::memcpy(pendingTemporary.data(), name.data(), length);
  pendingTemporary[length] = '\0';
}

mode_t CreationMode() {
  // The mask can only be read by setting it, so it is put back at once. A mask of 022 gives 0666 &
  // ~022 = 0644.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

}  // namespace

const char* PendingTemporaryFile() {
  return pendingTemporary[0] != '\0' ? pendingTemporary.data() : nullptr;
}

TextFile::~TextFile() {
  Discard();
}

// May be called in any state: after a successful close the descriptor and temporary name are
// already cleared, so the finished file is not touched.
void TextFile::Discard() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  if (!temporaryName_.empty()) ::unlink(temporaryName_.c_str());
  temporaryName_.clear();
  pendingTemporary[0] = '\0';
  buffer_.clear();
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

void CreateTextFile(TextFile& file, std::string_view name) {
  file.Discard();
  file.name_ = std::string(name);
  struct stat target {};
  // lstat looks at a link itself, not its target, so a link passes both checks and is replaced by
  // the rename.
  if (::lstat(file.name_.c_str(), &target) == 0) {
    if (S_ISDIR(target.st_mode)) return file.Fail(EISDIR, "replace");
    // A read-only file is not replaced, as DOS refuses to overwrite one.
    if (S_ISREG(target.st_mode) && (target.st_mode & 0222) == 0)
      return file.Fail(EACCES, "replace");
  }
  std::string temporary = "." + file.name_ + ".XXXXXX";
  const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
  if (fd < 0) return file.Fail(errno, "create");
  file.fd_ = fd;
  file.temporaryName_ = temporary;
  SetPending(temporary);
  // mkostemp creates the file for its owner alone; this gives it the mode an ordinary new file
  // would have.
  if (::fchmod(fd, CreationMode()) != 0) return file.Fail(errno, "create");
}

void WriteText(TextFile& file, std::string_view text) {
  if (file.fd_ < 0) return;
  file.buffer_ += text;
  if (file.buffer_.size() >= kBufferSize) file.Flush();
}

void WriteLine(TextFile& file, std::string_view text) {
  WriteText(file, text);
  WriteText(file, "\r\n");
}

void CloseTextFile(TextFile& file) {
  if (file.fd_ < 0) return;
  file.Flush();
  // Flush may have failed and discarded the file, so the descriptor is checked again.
  if (file.fd_ < 0) return;
  // The contents must reach the disk before the rename, or a power cut could leave the name on an
  // incomplete file.
  if (::fsync(file.fd_) != 0) return file.Fail(errno, "write");
  // fd_ is given up before the close, so that Discard cannot close the same number twice if it
  // fails.
  const int fd = std::exchange(file.fd_, -1);
  if (::close(fd) != 0) return file.Fail(errno, "write");
  // rename() replaces a link at the target rather than following it.
  if (::rename(file.temporaryName_.c_str(), file.name_.c_str()) != 0)
    return file.Fail(errno, "replace");
  file.temporaryName_.clear();
  pendingTemporary[0] = '\0';
  // The rename itself must reach the disk too, or a power cut could still lose the new file.
  if (const int folder = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC); folder >= 0) {
    ::fsync(folder);
    ::close(folder);
  }
}

}  // namespace zdn
