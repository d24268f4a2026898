// SPDX-License-Identifier: MIT
#include "layers/include_rules.h"

#include <algorithm>
#include <array>
#include <regex>

namespace zdn::testing {
namespace {

// The rooms of the emulated PC, under machine/: its hardware, the DOS services on it, and the seam
// where it meets the host (the host's standard output and input, its signals, and the interfaces
// it is shown through and typed into). They are one library and may include one another.
constexpr std::array<std::string_view, 3> kMachineRooms = {"machine/hardware", "machine/dos",
                                                           "machine/seam"};
constexpr std::string_view kHardwareRoom = "machine/hardware";
constexpr std::string_view kSeamRoom = "machine/seam";

// The parts of the DOS program, under program/. They run on the emulated PC and know nothing of
// the host.
constexpr std::array<std::string_view, 5> kProgramParts = {"program/flow", "program/questionnaire",
                                                           "program/textscreens", "program/picture",
                                                           "program/effects"};
// The driver sits on top of the other parts and calls them.
constexpr std::string_view kDriverPart = "program/flow";

// Libraries whose headers stay in the displays and the host, out of the machine.
constexpr std::array<std::string_view, 10> kHostLibraryPrefixes = {
    "SDL", "chafa", "png", "zlib", "term.h", "curses", "ncurses", "X11/", "vterm", "gif_lib"};

enum class Layer {
  Main,
  Machine,
  Host,
  DisplayRegistry,
  Renderer,
  AnsiLayer,
  Display,
  ProgramPart,
  Unknown
};

// What the displays of ANSI devices share, and the displays that may use it: a terminal and a
// BBS caller speak the same language; a window, a web page and a headless run do not.
constexpr std::string_view kAnsiLayer = "displays/ansi";
constexpr std::array<std::string_view, 2> kAnsiDisplays = {"displays/terminal", "displays/door"};

struct Place {
  Layer layer = Layer::Unknown;
  std::string folder;  // "machine/dos", "displays/terminal", "program/flow", ...
};

std::string FolderOf(std::string_view path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string_view::npos ? std::string() : std::string(path.substr(0, slash));
}

bool StartsWith(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

bool IsMachineRoom(std::string_view folder) {
  return std::find(kMachineRooms.begin(), kMachineRooms.end(), folder) != kMachineRooms.end();
}

Place PlaceOf(std::string_view file) {
  const std::string folder = FolderOf(file);
  if (file == "main.cpp") return {Layer::Main, ""};
  if (IsMachineRoom(folder)) return {Layer::Machine, folder};
  if (file == "host/display_registry.cpp") return {Layer::DisplayRegistry, folder};
  if (folder == "host") return {Layer::Host, folder};
  if (folder == "displays/render") return {Layer::Renderer, folder};
  if (folder == kAnsiLayer) return {Layer::AnsiLayer, folder};
  // Every other folder under displays/ is one display: headless, terminal, window, door, web.
  if (StartsWith(folder, "displays/") && folder.find('/', 9) == std::string::npos)
    return {Layer::Display, folder};
  if (std::find(kProgramParts.begin(), kProgramParts.end(), folder) != kProgramParts.end())
    return {Layer::ProgramPart, folder};
  return {Layer::Unknown, folder};
}

bool IsProgramPart(std::string_view folder) {
  return std::find(kProgramParts.begin(), kProgramParts.end(), folder) != kProgramParts.end();
}

// Only the C++ standard library: its headers have neither an extension nor a folder.
bool IsStandardLibraryHeader(std::string_view name) {
  return name.find('.') == std::string_view::npos && name.find('/') == std::string_view::npos;
}

bool IsHostLibraryHeader(std::string_view name) {
  return std::any_of(kHostLibraryPrefixes.begin(), kHostLibraryPrefixes.end(),
                     [&](std::string_view prefix) { return StartsWith(name, prefix); });
}

std::optional<std::string> AngledViolation(const Place& place, std::string_view name) {
  if (place.layer == Layer::ProgramPart && !IsStandardLibraryHeader(name))
    return "a program part uses only the C++ standard library, not a host header";
  if (place.layer == Layer::Machine && IsHostLibraryHeader(name))
    return "the machine uses no display or image library";
  if (place.folder == kHardwareRoom && !IsStandardLibraryHeader(name))
    return "the emulated hardware uses only the C++ standard library; the host is the seam's";
  return std::nullopt;
}

// The folders each layer may include from, beside its own.
bool MayReach(const Place& place, std::string_view target) {
  if (target.empty() || target == place.folder) return true;  // its own or a generated header
  switch (place.layer) {
    case Layer::Main:
      return true;
    case Layer::Machine:
      return IsMachineRoom(target);
    case Layer::Host:
      return IsMachineRoom(target) || target == "displays/render";
    case Layer::DisplayRegistry:
      return IsMachineRoom(target) || (StartsWith(target, "displays/") && target != kAnsiLayer);
    case Layer::Renderer:
    case Layer::AnsiLayer:
      return IsMachineRoom(target);
    case Layer::Display:
      return IsMachineRoom(target) || target == "displays/render" ||
             (target == kAnsiLayer && std::find(kAnsiDisplays.begin(), kAnsiDisplays.end(),
                                                place.folder) != kAnsiDisplays.end());
    case Layer::ProgramPart:
      // The DOS program sees the PC and DOS, as it did on DOS; what lies behind them is the
      // seam's.
      return (IsMachineRoom(target) && target != kSeamRoom) ||
             (place.folder == kDriverPart && IsProgramPart(target));
    case Layer::Unknown:
      return false;
  }
  return false;
}

}  // namespace

std::vector<Include> IncludesOf(std::string_view source) {
  static const std::regex kInclude(R"([ \t]*#[ \t]*include[ \t]*([<"])([^>"]+)[>"].*)");
  std::vector<Include> includes;
  std::size_t start = 0;
  while (start < source.size()) {
    std::size_t end = source.find('\n', start);
    if (end == std::string_view::npos) end = source.size();
    const std::string line(source.substr(start, end - start));
    std::smatch match;
    if (std::regex_match(line, match, kInclude))
      includes.push_back({.angled = match[1] == "<", .name = match[2]});
    start = end + 1;
  }
  return includes;
}

std::optional<std::string> IncludeViolation(std::string_view file, const Include& include) {
  const Place place = PlaceOf(file);
  if (place.layer == Layer::Unknown)
    return "src/" + place.folder + " belongs to no layer; give it one in the include rules";
  if (include.angled) return AngledViolation(place, include.name);
  if (MayReach(place, FolderOf(include.name))) return std::nullopt;
  return place.folder + " may not reach " + FolderOf(include.name);
}

}  // namespace zdn::testing
