// SPDX-License-Identifier: MIT
#include "host/temporary_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <random>

namespace zdn {
namespace {

// Creates a new file under a random hidden name and writes all the bytes to it, leaving the rename
// or removal to the caller.
std::string TemporaryName(const std::string& name) {
  static std::mt19937 random{std::random_device{}()};
  static constexpr char kLetters[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  std::string temporary = "." + name + ".";
  // The array's size less its terminating zero: 62 letters and digits.
  for (int i = 0; i < 6; ++i) temporary += kLetters[random() % (sizeof kLetters - 1)];
  return temporary;
}

}  // namespace

int WriteTemporary(int folder, PendingFile& file, std::string_view bytes) {
  int fd = -1;
  for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
    file.temporary = TemporaryName(file.name);
    fd = ::openat(folder, file.temporary.c_str(),
                  O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    // Only a name already taken is worth another try.
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd < 0) {
    // An empty name tells the caller that there is nothing to remove.
    file.temporary.clear();
    return errno;
  }
  int failure = 0;
  while (!bytes.empty() && failure == 0) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    // A write of nothing counts as a full disk, otherwise the loop would never end.
    if (written <= 0)
      failure = written < 0 ? errno : ENOSPC;
    else
      bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  // close() can report a late write error; an earlier failure takes precedence.
  if (::close(fd) != 0 && failure == 0) failure = errno;
  return failure;
}

}  // namespace zdn
