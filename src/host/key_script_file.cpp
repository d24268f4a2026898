#include "host/key_script_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "host/file_descriptor.h"
#include "host/message_text.h"

namespace zdn {
KeyScriptText ReadKeyScriptFile(const std::filesystem::path& path) {
  KeyScriptText result;
  const std::string shown = PrintableText(path.native());
  auto fail = [&](int error) {
    result.text.clear();
    result.error = "cannot read the key script " + shown + ": " + std::strerror(error);
    return result;
  };
  const FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (file.Get() < 0) return fail(errno);
  struct stat status {};
  if (::fstat(file.Get(), &status) != 0) return fail(errno);
  if (S_ISDIR(status.st_mode)) return fail(EISDIR);
  char buffer[65536];
  while (true) {
    const ssize_t got = ::read(file.Get(), buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return fail(errno);
    if (got == 0) break;
    result.text.append(buffer, static_cast<std::size_t>(got));
    if (result.text.size() > kLongestKeyScript) {
      result.text.clear();
      result.error = "the key script " + shown + " is longer than " +
                     std::to_string(kLongestKeyScript) + " bytes";
      return result;
    }
  }
  return result;
}

}  // namespace zdn
