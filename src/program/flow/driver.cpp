// SPDX-License-Identifier: MIT
#include "program/flow/driver.h"

#include <string_view>

#include "machine/dos/console.h"
#include "machine/dos/exit_chain.h"
#include "machine/hardware/machine.h"
#include "machine/hardware/vga_kit.h"
#include "program/effects/curtain.h"
#include "program/effects/grayscale.h"
#include "program/effects/palette_fade.h"
#include "program/effects/tick_timer.h"
#include "program/flow/role_menu.h"
#include "program/picture/pcx_loader.h"
#include "program/picture/title_picture.h"
#include "program/questionnaire/applicant_record.h"
#include "program/questionnaire/application_address.h"
#include "program/questionnaire/courier_application.h"
#include "program/questionnaire/writer_application.h"
#include "program/textscreens/crunched_screen.h"
#include "program/textscreens/text_screens.h"

namespace zdn {
namespace {

constexpr std::string_view kBanner = "Coded by: Dusk Warden.  Press Enter. ";
constexpr std::string_view kCreditAfterQuit = "Coded by:  Dusk Warden [ZaRDoNi/QX!]";
constexpr std::string_view kCreditAfterApplication = "Coded by:  Dusk Warden [ZaRDoNi/QX]";

// Where the applicant's tag goes on the closing page: over the placeholder of the file's name.
constexpr CellPlace kTagPlace =
    FindNamePlaceholder(ClosingScreen, Tag::capacity, kApplicationNameEnding);
static_assert(kTagPlace.row != 0, "the closing page must show the file's name as __-APP.ZDN");
// The closing page hides the cursor below the page's 25 rows while it waits for its key, and
// shows it at the start of row 17 while it fades.
constexpr int kHiddenCursorRow = 32, kFadeCursorRow = 16;

enum class MenuChoice { Writer = kWriterRow, Courier = kCourierRow, Quit = kQuitRow };
// Where the menu's spinner starts: in the writer item's box.
constexpr int kMenuColumn = 30, kMenuRow = kWriterRow;

Palette TitlePalette{};
PcxResult pcxResult = PcxResult::Loaded;  // set by the loader, never looked at
// Every fade of the program goes at this pace.
constexpr std::uint16_t kFadeSpeed = 40;
static_assert(TitlePicture.size() <= 0xFFFF, "the loader takes a 16-bit size");
ApplicantRecord applicant;

void StartUp() {
  WriteText(kBanner);
  IoCheck();
  ReadLine(255);  // the user presses Enter; the line itself is not wanted
  IoCheck();
  StartConsole();
  InstallTickTimer();
  InitGraphics();
}

void TitleSequence() {
  SetMode13h();
  LoadPcxFromMemory(TitlePicture.data(), static_cast<std::uint16_t>(TitlePicture.size()),
                    &TitlePalette, &pcxResult);
  SetPaletteBlock(TitlePalette, 0, 255);
  CurtainReveal(CurtainType::RevealDownward, 1);
  NextKey();
  GrayscalePalette();
  FadeToBlack(kFadeSpeed);
}

MenuChoice MenuStage() {
  SetTextMode();
  SetForeground(15);
  DecodeCrunchedScreen(MenuScreen, pc.textPage, static_cast<std::uint16_t>(MenuScreen.size()));
  SetBackground(0);
  return static_cast<MenuChoice>(RoleMenu(kMenuColumn, kMenuRow));
}

void UpperCaseInPlace(Tag& tag) {
  for (char& c : tag.Chars())
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
}

[[noreturn]] void ClosingSequence() {
  ClearScreen();
  pc.textPage = ClosingScreen;
  SetForeground(15);
  MoveCursor(kTagPlace.column, kTagPlace.row);
  UpperCaseInPlace(applicant.tag);
  WriteText(applicant.tag.View());
  IoCheck();
  SetBiosCursorPosition(kHiddenCursorRow, 0);
  NextKey();
  SetBiosCursorPosition(kFadeCursorRow, 0);
  FadeToBlack(kFadeSpeed);
  SetTextMode();
  ClearScreen();
  SetForeground(7);
  WriteLine(kCreditAfterApplication);
  IoCheck();
  EndRun(0, {});
}

[[noreturn]] void QuitSequence() {
  FadeToBlack(kFadeSpeed);
  SetTextMode();
  ClearScreen();
  SetForeground(7);
  WriteLine(kCreditAfterQuit);
  IoCheck();
  EndRun(0, {});
}

}  // namespace

void RunProgram() {
  StartUp();
  TitleSequence();
  switch (MenuStage()) {
    case MenuChoice::Writer:
      RunWriterApplication(applicant);
      ClosingSequence();
    case MenuChoice::Courier:
      RunCourierApplication(applicant);
      ClosingSequence();
    case MenuChoice::Quit:
      break;
  }
  QuitSequence();
}

}  // namespace zdn
