// SPDX-License-Identifier: MIT
// Console services: the text console on the emulated PC's text page, the keyboard, and the
// host's standard handles before the console starts. Columns and rows are 1-based.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace zdn {

// Takes StartupAttribute (the attribute under the cursor, blink bit cleared); from now on
// console writes go to the text page and keys come from the keyboard.
void StartConsole();
// Whether the console has started, and with it the machine's picture is on show.
bool ConsoleStarted();

// Text mode 3: page blank, default colours, cursor at (1,1), CurrentAttribute :=
// StartupAttribute.
void SetTextMode();
// Every cell a space in CurrentAttribute; cursor at (1,1).
void ClearScreen();
// Moves the cursor; a position off the page is ignored.
void MoveCursor(int column, int row);
int CursorColumn();
int CursorRow();
// The BIOS's own set-cursor-position service: 0-based, page 0, and free to put the cursor off
// the page, which hides it.
void SetBiosCursorPosition(int row, int column);

// Bits 0-3 (foreground), or bits 4-6 (background, colour 0-7), of CurrentAttribute.
void SetForeground(int colour);
void SetBackground(int colour);
std::uint8_t CurrentAttribute();
std::uint8_t StartupAttribute();

// Code page 437 text at the cursor in CurrentAttribute. The cursor advances, wraps after
// column 80 and the page scrolls up past row 25; CR, LF, BS and BEL act as on a teletype.
// Before the console starts the text goes to the standard output, wherever the display has it
// (Display::WriteBeforeStart).
void WriteText(std::string_view text);
// WriteText, then CR LF.
void WriteLine(std::string_view text = {});

// Waits n milliseconds of machine time.
void PauseMs(unsigned milliseconds);
// Whether a key code waits; reads nothing.
bool KeyWaiting();
// Waits for one key code; a key without a character gives 0, then its scan code on the next
// call.
std::uint8_t NextKey();

// The longest line ReadLine takes.
inline constexpr std::size_t kLongestInputLine = 126;
// Reads one line with DOS line editing and returns its first `capacity` characters. Before the
// console starts it reads the standard input instead, wherever the display has it
// (Display::ReadLineBeforeStart); on the host's, the end of input is an empty line.
std::string ReadLine(std::size_t capacity);

// The text page and the keyboard themselves, whether or not the console has started: DOS's CON
// device. WriteText and ReadLine use them once it has; a display whose standard handles are
// this PC's own screen and keyboard uses them before.
void WriteOnPage(std::string_view text);
// The console's line editor: the line read is the previous line for the next one's Ctrl+D and
// Ctrl+F.
std::string ReadLineAtKeyboard(std::size_t capacity);
// A line of the standard input typed at the keyboard, which DOS reads with its own editor: it
// has no previous line of the console's to copy from, and it never becomes one.
std::string ReadStandardInputAtKeyboard(std::size_t capacity);

// Back to the state of a freshly started program (tests).
void ResetConsole();

}  // namespace zdn
