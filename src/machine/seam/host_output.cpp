// SPDX-License-Identifier: MIT
#include "machine/seam/host_output.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "machine/dos/cp437.h"
#include "machine/dos/exit_chain.h"

namespace zdn {

int WriteAll(int fd, std::string_view text) {
  while (!text.empty()) {
    const ssize_t written = ::write(fd, text.data(), text.size());
    if (written < 0 && errno == EINTR) continue;
    if (written < 0) return errno;
    // A write that takes nothing sets no error number, so -1 stands apart from the positive errno
    // values; trying again could loop for ever.
    if (written == 0) return -1;
    text.remove_prefix(static_cast<std::size_t>(written));
  }
  return 0;
}

void WriteToStandardOutput(std::string_view text) {
  const int failure = WriteAll(STDOUT_FILENO, text);
  if (failure > 0)
    SetIoFailure(failure,
                 std::string("cannot write to the standard output: ") + std::strerror(failure));
  else if (failure < 0)
    SetIoFailure(kShortWriteError, "cannot write to the standard output: short write");
}

std::string PageTextUpToCursor(const Machine& machine) {
  if (machine.mode != VideoMode::Text) return {};
  const CursorPosition cursor = machine.cursor;
  // The cursor's row counts only if something lies left of it: row 5, column 0 gives rows 0 to 4,
  // while column 3 adds the first 3 cells of row 5.
  const int rows = cursor.OnPage() ? cursor.row + (cursor.column > 0 ? 1 : 0) : kTextRows;
  std::string text;
  for (int row = 0; row < rows; ++row) {
    const int columns = cursor.OnPage() && row == cursor.row ? cursor.column : kTextColumns;
    std::string bytes;
    for (int column = 0; column < columns; ++column)
      bytes += static_cast<char>(machine.textPage[CellOffset(column, row)]);
    // Both codes show as blanks, so they become spaces before the conversion and are trimmed with
    // the others.
    for (char& c : bytes)
      if (c == '\0' || c == '\xFF') c = ' ';
    std::string line = Cp437ToUtf8(bytes);
    // On a blank row find_last_not_of returns npos, and npos + 1 wraps to 0, so the whole line is
    // erased.
    line.erase(line.find_last_not_of(' ') + 1);
    text += line + '\n';
  }
  return text;
}

}  // namespace zdn
