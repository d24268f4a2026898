// SPDX-License-Identifier: MIT
#include "machine/dos/console.h"

#include <cstring>

#include "machine/dos/exit_chain.h"
#include "machine/hardware/key_codes.h"
#include "machine/hardware/machine.h"
#include "machine/seam/display.h"
#include "machine/seam/host_output.h"
#include "machine/seam/standard_input_line.h"

namespace zdn {
namespace {

// Plays the DOS text console on the emulated PC's page, cursor and keyboard. Until StartConsole
// runs, WriteText and ReadLine go to the display, or to standard input and output when there is
// none; afterwards they use the page and the keyboard. Console writes pass through WriteOnPage and
// key reads through NextKey, and both act on a pending Ctrl+Break first. The attributes and the
// last line typed are shared state in `console`, which ResetConsole restores.
struct ConsoleState {
  bool started = false;
  std::uint8_t currentAttribute = kStandardAttribute;
  std::uint8_t startupAttribute = kStandardAttribute;
  std::string previousLine;  // what Ctrl+D and Ctrl+F copy from
};
ConsoleState console;

using key_code::kBackspace, key_code::kEnter, key_code::kEsc;
constexpr std::uint8_t kCtrlA = key_code::Ctrl('A'), kCtrlD = key_code::Ctrl('D'),
                       kCtrlF = key_code::Ctrl('F'), kCtrlS = key_code::Ctrl('S');

void ScrollUp() {
  auto& page = pc.textPage;
  constexpr std::size_t kRow = 2 * kTextColumns;
  // The two ranges overlap, so memcpy() would not do. The bottom row is then blanked in the
  // current attribute.
  std::memmove(page.data(), page.data() + kRow, kTextPageBytes - kRow);
  BlankPage(page, console.currentAttribute, kTextRows - 1);
}

void NextRow() {
  if (++pc.cursor.row >= kTextRows) {
    pc.cursor.row = kTextRows - 1;
    ScrollUp();
  }
}

void PutOnPage(std::uint8_t c) {
  auto& cursor = pc.cursor;
  // A cursor the program hid off the page writes from the nearest cell on it.
  if (cursor.column >= kTextColumns) cursor.column = kTextColumns - 1;
  if (cursor.row >= kTextRows) cursor.row = kTextRows - 1;
  switch (c) {
    case '\r':
      cursor.column = 0;
      return;
    case '\n':
      NextRow();
      return;
    case '\b':
      // Only moves the cursor, and stops at the left edge; EchoBackspace is what erases a cell and
      // steps back to the row above.
      if (cursor.column > 0) --cursor.column;
      return;
    case '\a':
      return;
    default:
      break;
  }
  const std::size_t at = CellOffset(cursor.column, cursor.row);
  pc.textPage[at] = c;
  pc.textPage[at + 1] = console.currentAttribute;
  // Wraps as soon as the last column is filled, so a character in the bottom right cell scrolls
  // the page at once.
  if (++cursor.column >= kTextColumns) {
    cursor.column = 0;
    NextRow();
  }
}

// Ctrl+Break is acted on at the next key read or console write.
void CheckBreak() {
  if (!pc.keyboard.BreakRequested()) return;
  // Cleared before the run ends, so that a console write made on the way out does not act on the
  // same break again.
  pc.keyboard.ClearBreak();
  for (char c : std::string_view("^C\r\n")) PutOnPage(static_cast<std::uint8_t>(c));
  EndRun(kBreakExitCode, {});
}

void EchoBackspace() {
  auto& cursor = pc.cursor;
  if (cursor.column > 0) {
    --cursor.column;
  } else if (cursor.row > 0) {
    --cursor.row;
    // A typed line may have wrapped: from column 0 of row 5 the cursor goes back to column 79 of
    // row 4.
    cursor.column = kTextColumns - 1;
  } else {
    return;
  }
  const std::size_t at = CellOffset(cursor.column, cursor.row);
  pc.textPage[at] = ' ';
  pc.textPage[at + 1] = console.currentAttribute;
}

}  // namespace

void StartConsole() {
  const std::size_t at = CellOffset(pc.cursor.column, pc.cursor.row);
  // The top bit is dropped, so 0x9F on the page starts the console with 0x1F. A cursor off the
  // page has no cell to read.
  console.startupAttribute = pc.cursor.OnPage()
                                 ? static_cast<std::uint8_t>(pc.textPage[at + 1] & 0x7F)
                                 : kStandardAttribute;
  console.currentAttribute = console.startupAttribute;
  console.started = true;
  if (pc.display != nullptr) pc.display->Start(pc);
}

bool ConsoleStarted() {
  return console.started;
}

void SetTextMode() {
  pc.mode = VideoMode::Text;
  // The page is blanked in the standard attribute, while text written afterwards takes the startup
  // attribute.
  BlankPage(pc.textPage, kStandardAttribute);
  pc.dac = StandardTextPalette();
  pc.cursor = {};
  console.currentAttribute = console.startupAttribute;
}

void ClearScreen() {
  BlankPage(pc.textPage, console.currentAttribute);
  pc.cursor = {};
}

void MoveCursor(int column, int row) {
  // A position off the page is ignored and the cursor stays put. Columns and rows count from 1
  // here, so (80, 25) is stored as (79, 24).
  if (column < 1 || column > kTextColumns || row < 1 || row > kTextRows) return;
  pc.cursor = {column - 1, row - 1};
}

int CursorColumn() {
  return pc.cursor.column + 1;
}
int CursorRow() {
  return pc.cursor.row + 1;
}

void SetBiosCursorPosition(int row, int column) {
  // Counts from 0 and checks no range, so the cursor can be put off the page; PutOnPage brings it
  // back at the next write.
  pc.cursor = {column, row};
}

void SetForeground(int colour) {
  // Keeps the upper four bits: colour 4 on 0x1F gives 0x14.
  console.currentAttribute =
      static_cast<std::uint8_t>((console.currentAttribute & 0xF0) | (colour & 0x0F));
}

void SetBackground(int colour) {
  // Keeps the foreground and the top bit, and takes three bits of colour: both 1 and 9 turn 0x07
  // into 0x17.
  console.currentAttribute =
      static_cast<std::uint8_t>((console.currentAttribute & 0x8F) | ((colour & 0x07) << 4));
}

std::uint8_t CurrentAttribute() {
  return console.currentAttribute;
}
std::uint8_t StartupAttribute() {
  return console.startupAttribute;
}

void WriteOnPage(std::string_view text) {
  CheckBreak();
  for (char c : text) PutOnPage(static_cast<std::uint8_t>(c));
}

void WriteText(std::string_view text) {
  if (console.started)
    WriteOnPage(text);
  else if (pc.display != nullptr)
    pc.display->WriteBeforeStart(pc, text);
  else
    WriteToStandardOutput(text);
}

void WriteLine(std::string_view text) {
  WriteText(text);
  WriteText("\r\n");
}

void PauseMs(unsigned milliseconds) {
  WaitUntil(pc.clock.Now() + Milliseconds(milliseconds));
}

bool KeyWaiting() {
  LookForKeys();
  return pc.keyboard.HasCode();
}

std::uint8_t NextKey() {
  WaitForKeyOrBreak();
  // The wait also ends on a break, when there may be no code to take, so the break has to be dealt
  // with first.
  CheckBreak();
  return TakeKeyCode();
}

std::string ReadLine(std::size_t capacity) {
  if (console.started) return ReadLineAtKeyboard(capacity);
  if (pc.display != nullptr) return pc.display->ReadLineBeforeStart(pc, capacity);
  return ReadStandardInputLine(capacity);
}

namespace {

// Reads a line with DOS's editing keys; Ctrl+D and Ctrl+F copy from `previous`. Returns the
// whole line typed.
std::string EditLine(const std::string& previous) {
  std::string line;
  // Returns false once the line is full, which also ends the Ctrl+F loop.
  auto type = [&line](char c) {
    if (line.size() >= kLongestInputLine) return false;
    line += c;
    PutOnPage(static_cast<std::uint8_t>(c));
    return true;
  };
  while (true) {
    const std::uint8_t key = NextKey();
    if (key == 0) {
      NextKey();  // a key without a character: its scan code is dropped
      continue;
    }
    if (key == kEnter) break;
    switch (key) {
      case kBackspace:
      case kCtrlS:
        if (!line.empty()) {
          line.pop_back();
          EchoBackspace();
        }
        break;
      case kEsc:
      case kCtrlA:
        while (!line.empty()) {
          line.pop_back();
          EchoBackspace();
        }
        break;
      case kCtrlD:
        // Copies the character at the same position: after "HA" over a previous "HELLO" it types
        // "L".
        if (line.size() < previous.size()) type(previous[line.size()]);
        break;
      case kCtrlF:
        while (line.size() < previous.size() && type(previous[line.size()])) {
        }
        break;
      default:
        // Control codes without a case above are ignored; codes from 128 up are accepted as
        // characters.
        if (key >= 32 && key != 127) type(static_cast<char>(key));
        break;
    }
  }
  PutOnPage('\r');
  PutOnPage('\n');
  return line;
}

}  // namespace

std::string ReadLineAtKeyboard(std::size_t capacity) {
  std::string line = EditLine(console.previousLine);
  // Kept before the cut: with a capacity of 3, "ABCDE" returns "ABC", but Ctrl+F can still bring
  // back all five characters.
  console.previousLine = line;
  if (line.size() > capacity) line.resize(capacity);
  return line;
}

std::string ReadStandardInputAtKeyboard(std::size_t capacity) {
  // With an empty previous line Ctrl+D and Ctrl+F copy nothing, and the line typed is not
  // remembered for ReadLineAtKeyboard.
  std::string line = EditLine({});
  if (line.size() > capacity) line.resize(capacity);
  return line;
}

void ResetConsole() {
  console = ConsoleState{};
}

}  // namespace zdn
