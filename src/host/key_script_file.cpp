// SPDX-License-Identifier: MIT
#include "host/key_script_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "host/file_descriptor.h"
#include "machine/dos/message_text.h"

namespace zdn {
namespace {

// The whole file into `text`, or why it cannot be had.
HostError ReadWhole(const std::filesystem::path& path, const std::string& shown,
                    std::string& text) {
  // Takes the error number as an argument, so errno is read before building the message can change
  // it.
  auto fail = [&](int error) {
    return HostError::BadCommandLine("cannot read the key script " + shown + ": " +
                                     std::strerror(error));
  };
  const FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (file.Get() < 0) return fail(errno);
  struct stat status {};
  if (::fstat(file.Get(), &status) != 0) return fail(errno);
  // A directory can be opened read-only, so open alone does not turn it down.
  if (S_ISDIR(status.st_mode)) return fail(EISDIR);
  char buffer[65536];
  // Reads until end of file rather than trusting a size from fstat, which a pipe does not give.
  while (true) {
    const ssize_t got = ::read(file.Get(), buffer, sizeof buffer);
    // A signal interrupted the read before any data came; trying again loses nothing.
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return fail(errno);
    if (got == 0) return {};
    text.append(buffer, static_cast<std::size_t>(got));
    // Checked after each block, so a file of exactly the limit passes and an endless source is
    // stopped at most one buffer beyond it.
    if (text.size() > kLongestKeyScript)
      return HostError::BadCommandLine("the key script " + shown + " is longer than " +
                                       std::to_string(kLongestKeyScript) + " bytes");
  }
}

}  // namespace

// Gives either the tokens or an error: when parsing fails, the tokens read before the bad one are
// dropped, so half a script is never handed on.
KeyScriptFile LoadKeyScript(const std::filesystem::path& path) {
  KeyScriptFile result;
  const std::string shown = PrintableText(path.native());
  std::string text;
  result.error = ReadWhole(path, shown, text);
  if (result.error) return result;
  KeyScript script = ParseKeyScript(text);
  if (script.error)
    result.error = HostError::BadCommandLine(shown + ": " + script.error->Describe());
  else
    result.tokens = std::move(script.tokens);
  return result;
}

}  // namespace zdn
