// Text files for the program's one output file. A file is written under a temporary name
// beside its target and put in place only when it is closed, so a failure or an interruption
// never leaves a half-written file, and never costs the file that was there before.
#pragma once

#include <string>
#include <string_view>

namespace zdn {

class TextFile {
 public:
  TextFile() = default;
  TextFile(const TextFile&) = delete;
  TextFile& operator=(const TextFile&) = delete;
  // A file that was never closed leaves nothing behind.
  ~TextFile();

 private:
  friend void CreateTextFile(TextFile&, std::string_view);
  friend void WriteText(TextFile&, std::string_view);
  friend void CloseTextFile(TextFile&);
  void Flush();
  void Fail(int code, const char* doing);
  void Discard();

  int fd_ = -1;
  std::string name_;
  std::string temporaryName_;
  std::string buffer_;
};

// Creates (or, when closed, replaces) the file `name` in the current directory.
void CreateTextFile(TextFile& file, std::string_view name);
void WriteText(TextFile& file, std::string_view text);
// The text, then CR LF.
void WriteLine(TextFile& file, std::string_view text);
// Writes what is buffered, flushes it to the disk and puts the file in place of its target.
void CloseTextFile(TextFile& file);

// The temporary file being written, if any: a handler of a fatal signal removes it.
// Async-signal-safe to read.
const char* PendingTemporaryFile();

}  // namespace zdn
