// SPDX-License-Identifier: MIT
// The layers of the program hold: every file of src/ includes only what its layer may reach.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "layers/include_rules.h"

namespace zdn::testing {
namespace {

namespace fs = std::filesystem;

// Walks the C++ sources under src/ and lists the includes that cross a layer boundary, then tests
// the rules that decide this. A file's text goes from ReadText to IncludesOf, which returns its
// includes in order; each of them goes with the file's path to IncludeViolation, which returns a
// reason or nothing. The remaining tests pin those two functions on fixed input: a short source
// text for the first, and a table of file and include pairs with expected verdicts for the second.
std::string ReadText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Gathers the violations of the whole tree before asserting, so that one run shows them all
// instead of stopping at the first.
TEST(IncludeCheck, EveryFileOfTheTreeKeepsToItsLayer) {
  const fs::path source = fs::path(ZDN_SOURCE_DIR) / "src";
  std::vector<std::string> violations;
  int filesRead = 0;
  for (const auto& entry : fs::recursive_directory_iterator(source)) {
    const std::string extension = entry.path().extension().string();
    // Folders come up in the walk as well and are skipped here, as are files with other
    // extensions.
    if (!entry.is_regular_file() || (extension != ".cpp" && extension != ".h")) continue;
    ++filesRead;
    // The rules compare paths as text, with forward slashes and without the leading src/:
    // src/machine/dos/console.cpp has to arrive as machine/dos/console.cpp. An absolute path would
    // match no layer, and each include would then be reported.
    const std::string file = entry.path().lexically_relative(source).generic_string();
    // A file in a folder without a layer gives one entry for each of its includes, since the layer
    // is looked up anew every time.
    for (const Include& include : IncludesOf(ReadText(entry.path())))
      if (const auto why = IncludeViolation(file, include))
        violations.push_back(file + " includes " + include.name + ": " + *why);
  }
  // A walk that finds nothing also finds no violation and would pass, so the number of files read
  // is checked as well.
  EXPECT_GT(filesRead, 50) << "the check found too few files under " << source;
  // Joined with line ends, so that a failure prints one readable line per violation.
  std::string all;
  for (const std::string& violation : violations) all += violation + "\n";
  EXPECT_TRUE(violations.empty()) << all;
}

// The pattern has to match a whole line. Blanks before and after the # are accepted, and so is a
// comment behind the name, but a line that begins with // cannot match. Conditions are not
// evaluated, so the include under #ifdef counts like the others. The last line has no line end,
// which covers the end of the text.
TEST(IncludeCheck, ReadsBothKindsOfIncludeAndNothingElse) {
  const std::vector<Include> includes = IncludesOf(
      "#include <unistd.h>\n"
      "  #  include \"machine/hardware/machine.h\"  // the PC\n"
      "// #include is a word in this comment\n"
      "#ifdef ZDN_WINDOW_DISPLAY\n"
      "#include \"displays/window/window.h\"\n"
      "#endif");
  // An ASSERT, because the lines below index the vector and must not run when it is shorter.
  ASSERT_EQ(includes.size(), 3u);
  EXPECT_TRUE(includes[0].angled);
  EXPECT_EQ(includes[0].name, "unistd.h");
  EXPECT_FALSE(includes[1].angled);
  // The name comes without its quotes and without the comment that followed it.
  EXPECT_EQ(includes[1].name, "machine/hardware/machine.h");
  EXPECT_EQ(includes[2].name, "displays/window/window.h");
}

// One verdict of the rules. The file is a path under src/ and need not exist, since the rules look
// only at the text of the path.
struct RuleCase {
  const char* file;
  // Written as angled, then name: {true, "unistd.h"} stands for <unistd.h>, and false for a name
  // in quotes.
  Include include;
  bool allowed;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// RuleCase. Without it a failing case would be shown as raw bytes.
void PrintTo(const RuleCase& rule, std::ostream* out) {
  *out << rule.file << " including " << rule.include.name;
}

class IncludeRule : public ::testing::TestWithParam<RuleCase> {};

TEST_P(IncludeRule, IsAllowedOrFound) {
  const RuleCase& rule = GetParam();
  // IncludeViolation returns a reason when the include is forbidden, hence the negation. The
  // wording of the reason is not compared.
  EXPECT_EQ(!IncludeViolation(rule.file, rule.include).has_value(), rule.allowed);
}

// The file's layer is settled first; then an angled include is judged by its header name and a
// quoted one by its folder. "menu_screen_data.h" has no slash, so its folder is empty and it
// passes as the file's own. "displays/web/assets/page.h" is refused whatever it includes: a second
// folder level below displays/ belongs to no layer, and neither does machine/ itself, as the case
// of "machine/console.cpp" shows.
INSTANTIATE_TEST_SUITE_P(
    Layers, IncludeRule,
    ::testing::Values(
        // Program parts: the machine, their own folder, and the driver the other parts.
        RuleCase{"program/effects/curtain.cpp", {false, "machine/hardware/vga_kit.h"}, true},
        RuleCase{"program/textscreens/text_screens.cpp", {false, "menu_screen_data.h"}, true},
        RuleCase{"program/flow/driver.cpp",
                 {false, "program/questionnaire/courier_application.h"},
                 true},
        RuleCase{
            "program/textscreens/text_screens.cpp", {false, "program/effects/curtain.h"}, false},
        RuleCase{"program/flow/driver.cpp", {false, "host/command_line.h"}, false},
        RuleCase{"program/picture/pcx_loader.cpp", {false, "displays/render/picture.h"}, false},
        RuleCase{"program/questionnaire/application_file.cpp", {true, "string_view"}, true},
        RuleCase{"program/questionnaire/application_file.cpp", {true, "unistd.h"}, false},
        RuleCase{"program/effects/palette_fade.cpp", {true, "sys/time.h"}, false},
        RuleCase{"program/picture/pcx_loader.h", {true, "SDL.h"}, false},
        RuleCase{"program/flow/role_menu.cpp", {true, "chafa.h"}, false},
        // The machine reaches nothing above it, and no display library; its hardware is plain
        // C++, and the DOS program does not see the seam behind DOS.
        RuleCase{"machine/dos/console.cpp", {false, "machine/hardware/machine.h"}, true},
        RuleCase{"machine/hardware/machine.cpp", {false, "machine/seam/ending_signals.h"}, true},
        RuleCase{"machine/dos/text_file.cpp", {true, "unistd.h"}, true},
        RuleCase{"machine/seam/host_output.cpp", {true, "unistd.h"}, true},
        RuleCase{"machine/hardware/machine_clock.h", {true, "chrono"}, true},
        RuleCase{"machine/hardware/keyboard.cpp", {true, "unistd.h"}, false},
        RuleCase{"machine/hardware/machine.cpp", {false, "host/script_player.h"}, false},
        RuleCase{"machine/dos/console.cpp", {false, "displays/headless/headless.h"}, false},
        RuleCase{"machine/hardware/vga_kit.cpp", {false, "program/effects/palette_fade.h"}, false},
        RuleCase{"machine/seam/display.cpp", {true, "SDL2/SDL.h"}, false},
        RuleCase{"machine/dos/text_file.cpp", {true, "png.h"}, false},
        RuleCase{"machine/console.cpp", {false, "machine/hardware/machine.h"}, false},
        RuleCase{"program/flow/driver.cpp", {false, "machine/dos/console.h"}, true},
        RuleCase{"program/flow/driver.cpp", {false, "machine/seam/host_output.h"}, false},
        // Displays: the machine and the renderer; never a program part, the host or another
        // display. The door and the web page are displays like the others.
        RuleCase{
            "displays/terminal/terminal_layout.h", {false, "displays/render/renderer.h"}, true},
        RuleCase{"displays/door/door_display.cpp", {false, "machine/hardware/keyboard.h"}, true},
        RuleCase{"displays/web/web_display.cpp", {true, "emscripten.h"}, true},
        RuleCase{"displays/window/window.h", {false, "host/display_registry.h"}, false},
        RuleCase{"displays/terminal/terminal_display.cpp", {false, "program/flow/driver.h"}, false},
        RuleCase{
            "displays/door/door_display.cpp", {false, "displays/terminal/terminal_keys.h"}, false},
        RuleCase{"displays/web/web_display.cpp", {false, "host/command_line.h"}, false},
        RuleCase{
            "displays/headless/headless.cpp", {false, "program/textscreens/text_screens.h"}, false},
        // The ANSI layer: for the displays of ANSI devices (the terminal and the door) only;
        // it reaches the machine and nothing that is one display's own.
        RuleCase{
            "displays/terminal/terminal_display.h", {false, "displays/ansi/ansi_keys.h"}, true},
        RuleCase{"displays/door/door_display.h", {false, "displays/ansi/ansi_keys.h"}, true},
        RuleCase{"displays/window/window_keys.cpp", {false, "displays/ansi/ansi_keys.h"}, false},
        RuleCase{"displays/web/web_keys.cpp", {false, "displays/ansi/codeset.h"}, false},
        RuleCase{"displays/headless/headless.cpp", {false, "displays/ansi/ansi_keys.h"}, false},
        RuleCase{"host/command_line.cpp", {false, "displays/ansi/codeset.h"}, false},
        RuleCase{"host/display_registry.cpp", {false, "displays/ansi/ansi_keys.h"}, false},
        RuleCase{"displays/ansi/ansi_keys.cpp", {false, "machine/dos/cp437.h"}, true},
        RuleCase{"displays/ansi/ansi_keys.cpp", {true, "langinfo.h"}, true},
        RuleCase{"displays/ansi/ansi_keys.h", {false, "displays/terminal/terminal_tty.h"}, false},
        RuleCase{"displays/ansi/codeset.cpp", {false, "displays/door/telnet.h"}, false},
        RuleCase{"displays/render/renderer.cpp", {false, "machine/hardware/colour.h"}, true},
        RuleCase{"displays/render/renderer.cpp", {false, "displays/window/window.h"}, false},
        // The host: only the display registry names a concrete display.
        RuleCase{"host/snapshot.cpp", {false, "displays/render/png_file.h"}, true},
        RuleCase{"host/display_registry.cpp", {false, "displays/door/door_display.h"}, true},
        RuleCase{"host/display_registry.cpp", {false, "displays/web/web_display.h"}, true},
        RuleCase{"host/command_line.cpp", {false, "displays/door/door_settings.h"}, false},
        RuleCase{"host/script_player.cpp", {false, "displays/headless/headless.h"}, false},
        RuleCase{"host/command_line.cpp", {false, "program/flow/driver.h"}, false},
        // main ties everything together; a folder without a layer is a fault of its own.
        RuleCase{"main.cpp", {false, "displays/terminal/terminal_display.h"}, true},
        RuleCase{"main.cpp", {false, "program/flow/driver.h"}, true},
        RuleCase{"platform/console.cpp", {false, "machine/hardware/machine.h"}, false},
        RuleCase{"displays/web/assets/page.h", {false, "machine/hardware/machine.h"}, false}));

}  // namespace
}  // namespace zdn::testing
