// SPDX-License-Identifier: MIT
// Text files for the program's one output file. A file is written under a temporary name
// beside its target and put in place only when it is closed, so a failure or an interruption
// never leaves a half-written file, and never costs the file that was there before.
//
// The temporary is ".NAME.XXXXXX" and its writer holds a lock on it while it exists, so that a
// later run can tell one left by a killed process from one still being written. Signals that
// would end the process wait while a temporary exists.
//
// In a folder that takes no new file but holds a writable earlier file, the file is written
// into that earlier file in place when it is closed, as DOS wrote it.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "machine/seam/ending_signals.h"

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
  bool CreateTemporary(mode_t mode);
  void OpenInPlace();
  void CloseInPlace();

  int fd_ = -1;
  bool inPlace_ = false;  // writing into the earlier file itself
  std::string name_;
  std::string temporaryName_;
  std::string buffer_;
  std::optional<EndingSignalsHeld> signalsHeld_;
};

// Creates (or, when closed, replaces) the file `name` in the current directory.
void CreateTextFile(TextFile& file, std::string_view name);
void WriteText(TextFile& file, std::string_view text);
// The text, then CR LF.
void WriteLine(TextFile& file, std::string_view text);
// Writes what is buffered, flushes it to the disk and puts the file in place of its target.
void CloseTextFile(TextFile& file);

// Removes the temporaries ".*NAME_ENDING.XXXXXX" in the current folder that no running
// process holds: the leftovers of a run that was killed while writing. Links and anything
// else that is not a plain file are left alone.
void RemoveStaleTemporaries(std::string_view nameEnding);
// The same in the folder open as `folder`, which it takes over and closes.
void RemoveStaleTemporariesIn(int folder, std::string_view nameEnding);

// The temporary file being written, if any: the crash clean-up (crash_clean_up.h) removes it
// when the process ends at once. Async-signal-safe to read.
const char* PendingTemporaryFile();

}  // namespace zdn
