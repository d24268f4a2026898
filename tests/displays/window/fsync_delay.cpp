// SPDX-License-Identifier: MIT
// Preloaded into the program: the first fsync of a run marks the file named by
// ZDN_FSYNC_MARK and then takes two seconds, so that a test can send a signal while the
// application file is being written.
#include <dlfcn.h>
#include <fcntl.h>
#include <time.h>
#include <unistd.h>

#include <cstdlib>

extern "C" int fsync(int fd) {
  using Fsync = int (*)(int);
  static const Fsync real = reinterpret_cast<Fsync>(::dlsym(RTLD_NEXT, "fsync"));
  if (const char* mark = std::getenv("ZDN_FSYNC_MARK")) {
    const int marked = ::open(mark, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (marked >= 0) {
      ::close(marked);
      timespec delay{2, 0};
      while (::nanosleep(&delay, &delay) != 0) {
      }
    }
  }
  return real(fd);
}
