#include "flow/driver.h"

#include <string_view>

#include "platform/console.h"
#include "platform/exit_chain.h"
#include "platform/machine.h"
#include "platform/vga_kit.h"
#include "questionnaire/applicant_record.h"

namespace zdn {
namespace {

constexpr std::string_view kBanner = "Coded by: Dusk Warden.  Press Enter. ";
constexpr std::string_view kCreditAfterQuit = "Coded by:  Dusk Warden [ZaRDoNi/QX!]";
constexpr std::string_view kCreditAfterApplication = "Coded by:  Dusk Warden [ZaRDoNi/QX]";

// Where the applicant's tag goes on the closing page: the first underscore of "__-APP.ZDN".
constexpr int kTagColumn = 30, kTagRow = 7;
// The closing page hides the cursor below the page's 25 rows while it waits for its key, and
// shows it at the start of row 17 while it fades.
constexpr int kHiddenCursorRow = 32, kFadeCursorRow = 16;

enum class MenuChoice { Writer = 20, Courier = 21, Quit = 22 };

Palette TitlePalette{};
ApplicantRecord applicant;

void StartUp() {
  WriteText(kBanner);
  IoCheck();
  ReadLine(255);  // the user presses Enter; the line itself is not wanted
  IoCheck();
  StartConsole();
  InitGraphics();
}

void TitleSequence() {
  SetMode13h();
  SetPaletteBlock(TitlePalette, 0, 255);
  NextKey();
}

MenuChoice MenuStage() {
  SetTextMode();
  SetForeground(15);
  SetBackground(0);
  return MenuChoice::Quit;
}

void UpperCaseInPlace(Tag& tag) {
  for (char& c : tag.Chars())
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
}

[[noreturn]] void ClosingSequence() {
  ClearScreen();
  SetForeground(15);
  MoveCursor(kTagColumn, kTagRow);
  UpperCaseInPlace(applicant.tag);
  WriteText(applicant.tag.View());
  IoCheck();
  SetBiosCursorPosition(kHiddenCursorRow, 0);
  NextKey();
  SetBiosCursorPosition(kFadeCursorRow, 0);
  SetTextMode();
  ClearScreen();
  SetForeground(7);
  WriteLine(kCreditAfterApplication);
  IoCheck();
  ExitProgram(0);
}

[[noreturn]] void QuitSequence() {
  SetTextMode();
  ClearScreen();
  SetForeground(7);
  WriteLine(kCreditAfterQuit);
  IoCheck();
  ExitProgram(0);
}

}  // namespace

void RunProgram() {
  StartUp();
  TitleSequence();
  switch (MenuStage()) {
    case MenuChoice::Writer:
    case MenuChoice::Courier:
      ClosingSequence();
    case MenuChoice::Quit:
      break;
  }
  QuitSequence();
}

}  // namespace zdn
