// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <string>

#include "machine/dos/console.h"
#include "machine/hardware/machine.h"
#include "support/platform_fixture.h"

namespace zdn {
namespace {

using testing::Press;
using testing::RowText;
using testing::Type;

// Checks the line editing of ReadLine: which keys edit, how the previous line is copied, and what
// the echo leaves on the text page. The keys are queued in full before ReadLine is called, which
// then takes them up to Enter. A table case reads two lines, because the first is the source for
// the copying keys of the second.
constexpr char kBackspace = 8, kCtrlA = 1, kCtrlD = 4, kCtrlF = 6, kCtrlS = 19, kEsc = 27, kTab = 9;

struct EditCase {
  const char* what;
  std::string previousLine;  // typed and entered first
  std::string keys;          // then this, Enter appended
  std::size_t capacity;
  std::string expected;
};

void PrintTo(const EditCase& edit, std::ostream* out) {
  *out << edit.what;
}

class ReadLineEditing : public ::testing::TestWithParam<EditCase> {};

TEST_P(ReadLineEditing, GivesTheEditedLine) {
  const EditCase& edit = GetParam();
  testing::ResetPlatform();
  Type(edit.previousLine + "\r");
  // The result is dropped; the call is there to make previousLine the line that Ctrl+D and Ctrl+F
  // copy from.
  ReadLine(255);
  Type(edit.keys + "\r");
  EXPECT_EQ(ReadLine(edit.capacity), edit.expected);
}

// Copying starts at the column reached so far: after "xy", Ctrl+D takes the third letter of
// "world" and gives "xyr". "\x02" and "b" stay separate literals, since "\x02b" would be read as a
// single hex escape.
const EditCase kEditCases[] = {
    {"plain", "", "hello", 255, "hello"},
    {"backspace deletes one", "", std::string("helo") + kBackspace + "lo", 255, "hello"},
    {"Ctrl+S deletes one", "", std::string("ab") + kCtrlS, 255, "a"},
    {"backspace on nothing", "", std::string(1, kBackspace) + "x", 255, "x"},
    {"Esc deletes all", "", std::string("abc") + kEsc + "z", 255, "z"},
    {"Ctrl+A deletes all", "", std::string("abc") + kCtrlA + "z", 255, "z"},
    {"Ctrl+D copies one", "world", std::string(1, kCtrlD) + kCtrlD, 255, "wo"},
    {"Ctrl+D copies from the same column", "world", std::string("xy") + kCtrlD, 255, "xyr"},
    {"Ctrl+F copies the rest", "world", std::string("W") + kCtrlF, 255, "World"},
    {"Ctrl+D past the previous line", "ab", std::string("abc") + kCtrlD, 255, "abc"},
    {"other control keys are ignored", "", std::string("a") + kTab + "\x02" + "b", 255, "ab"},
    {"cut to the capacity", "", "DWX", 2, "DW"},
    {"blanks are kept", "", "  x  ", 255, "  x  "},
    {"at most 126 characters", "", std::string(200, 'q'), 255, std::string(126, 'q')},
    {"an empty line", "", "", 255, ""},
};

INSTANTIATE_TEST_SUITE_P(Keys, ReadLineEditing, ::testing::ValuesIn(kEditCases),
                         [](const ::testing::TestParamInfo<EditCase>& param) {
                           std::string name;
                           // GoogleTest wants unique names of letters, digits and underscores:
                           // "Ctrl+D copies one" becomes Ctrl_D_copies_one.
                           for (char c : std::string(param.param.what))
                             name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                           return name;
                         });

TEST(ReadLineTest, TwoCodeKeysAreIgnoredWholly) {
  testing::ResetPlatform();
  Type("a");
  Press(KeyStroke::Extended(72));  // Up: 0 then 72 ('H'), neither is typed
  Press(KeyStroke::Extended(59));  // F1
  Type("b\r");
  EXPECT_EQ(ReadLine(255), "ab");
}

TEST(ReadLineTest, EchoesAndEndsOnTheNextRow) {
  testing::ResetPlatform();
  MoveCursor(5, 3);
  // The letters fill columns 5 to 7, and the backspace blanks column 7.
  Type(std::string("abc") + kBackspace + "\r");
  ReadLine(255);
  EXPECT_EQ(RowText(3, 5, 7), "ab ");
  EXPECT_EQ(CursorColumn(), 1);
  EXPECT_EQ(CursorRow(), 4);
}

// x and y fill columns 79 and 80, and z wraps to row 3. The two backspaces erase z and then y,
// which brings the cursor back to row 2, so Enter ends on row 3.
TEST(ReadLineTest, DeletingCrossesBackOverAWrap) {
  testing::ResetPlatform();
  MoveCursor(79, 2);
  Type(std::string("xyz") + kBackspace + kBackspace + "\r");
  ReadLine(255);
  EXPECT_EQ(RowText(2, 79, 80), "x ");
  EXPECT_EQ(RowText(3, 1, 1), " ");
  EXPECT_EQ(CursorRow(), 3);
}

}  // namespace
}  // namespace zdn
