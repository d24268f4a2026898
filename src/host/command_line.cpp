// SPDX-License-Identifier: MIT
#include "host/command_line.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <optional>
#include <string_view>

#include "machine/message_text.h"
#include "zdnapp_version.h"

namespace zdn {
namespace {

template <typename T>
struct Choice {
  std::string_view word;
  T value;
};

constexpr std::array kDisplays = {
    Choice<DisplayChoice>{"auto", DisplayChoice::Auto},
    Choice<DisplayChoice>{"window", DisplayChoice::Window},
    Choice<DisplayChoice>{"terminal", DisplayChoice::Terminal},
    Choice<DisplayChoice>{"headless", DisplayChoice::Headless},
    Choice<DisplayChoice>{"door", DisplayChoice::Door},
};
constexpr std::array kClocks = {
    Choice<ClockKind>{"virtual", ClockKind::Virtual},
    Choice<ClockKind>{"real", ClockKind::Real},
};
constexpr std::array kScalings = {
    Choice<bool>{"sharp", false},
    Choice<bool>{"nearest", true},
};
constexpr std::array kColours = {
    Choice<ColourDepth>{"24bit", ColourDepth::TrueColour},
    Choice<ColourDepth>{"256", ColourDepth::Palette256},
    Choice<ColourDepth>{"16", ColourDepth::Palette16},
};

template <typename T, std::size_t N>
bool Pick(const std::array<Choice<T>, N>& choices, std::string_view word, T& out) {
  for (const auto& choice : choices)
    if (choice.word == word) {
      out = choice.value;
      return true;
    }
  return false;
}

// A whole number from `lowest` to `highest`, written in decimal digits only.
std::optional<int> WholeNumber(std::string_view text, int lowest, int highest) {
  if (text.empty() || text.size() > 9) return std::nullopt;
  int value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  if (value < lowest || value > highest) return std::nullopt;
  return value;
}

bool ValidDoorIo(std::string_view io) {
  if (io == "stdio") return true;
  if (io.starts_with("fd:")) return WholeNumber(io.substr(3), 0, 65535).has_value();
  if (io.starts_with("connect:")) return WholeNumber(io.substr(8), 1, 65535).has_value();
  return false;
}

// The door's options, each named once, with where its value goes: a flag takes none, a number
// is whole from 0 to `highest`, a path is taken as it stands; --io has words of its own.
struct DoorOption {
  std::string_view name;
  bool DoorOptions::*flag = nullptr;
  void (*number)(DoorOptions&, int) = nullptr;
  int highest = 0;
  std::optional<std::filesystem::path> DoorOptions::*path = nullptr;
};
const DoorOption kDoorOptions[] = {
    {.name = "--telnet", .flag = &DoorOptions::telnet},
    {.name = "--local", .flag = &DoorOptions::local},
    {.name = "--node", .number = [](DoorOptions& door, int n) { door.node = n; }, .highest = 99999},
    {.name = "--time",
     .number = [](DoorOptions& door, int n) { door.minutes = n; },
     .highest = 24 * 60 * 7},
    {.name = "--idle",
     .number = [](DoorOptions& door, int n) { door.idleSeconds = n; },
     .highest = 24 * 60 * 60},
    {.name = "--dropfile", .path = &DoorOptions::dropFile},
    {.name = "--output-dir", .path = &DoorOptions::outputDir},
    {.name = "--log", .path = &DoorOptions::log},
    {.name = "--io"},
};

// Takes one of the door's options: nothing when `name` is none of them, else the error, empty
// when there is none.
std::optional<std::string> ParseDoorOption(std::string_view name, bool hasValue,
                                           std::string_view value, DoorOptions& door) {
  // std::find_if, not std::ranges: the web build's standard library has no ranges algorithms.
  const auto* option = std::find_if(std::begin(kDoorOptions), std::end(kDoorOptions),
                                    [&](const DoorOption& entry) { return entry.name == name; });
  if (option == std::end(kDoorOptions)) return std::nullopt;
  if (option->flag) {
    if (hasValue) return "option '" + std::string(name) + "' takes no value";
    door.*option->flag = true;
    return "";
  }
  if (!hasValue || value.empty())
    return "option '" + std::string(name) + "' needs a value (" + std::string(name) + "=...)";
  if (option->number) {
    const std::optional<int> number = WholeNumber(value, 0, option->highest);
    if (!number)
      return "option '" + std::string(name) + "' takes a whole number from 0 to " +
             std::to_string(option->highest) + ", not '" + PrintableText(value) + "'";
    option->number(door, *number);
    return "";
  }
  if (option->path) {
    door.*option->path = std::filesystem::path(value);
    return "";
  }
  if (!ValidDoorIo(value))
    return "option '--io' takes stdio, fd:N or connect:PORT, not '" + PrintableText(value) + "'";
  door.io = std::string(value);
  return "";
}

}  // namespace

CommandLine ParseCommandLine(int argc, const char* const* argv) {
  CommandLine result;
  Options& options = result.options;
  std::string doorOption;  // the last door option given
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    const auto equals = argument.find('=');
    const std::string_view name = argument.substr(0, equals);
    const bool hasValue = equals != std::string_view::npos;
    const std::string_view value = hasValue ? argument.substr(equals + 1) : std::string_view{};
    auto fail = [&](std::string message) {
      result.error = HostError::BadCommandLineAndUsage(std::move(message));
      return result;
    };
    if (name == "--help" || name == "-h") {
      if (hasValue) return fail("option '--help' takes no value");
      options.help = true;
      continue;
    }
    if (name == "--version") {
      if (hasValue) return fail("option '--version' takes no value");
      options.version = true;
      continue;
    }
    if (std::optional<std::string> door = ParseDoorOption(name, hasValue, value, options.door)) {
      if (!door->empty()) return fail(std::move(*door));
      doorOption = std::string(name);
      continue;
    }
    if (name != "--display" && name != "--keys" && name != "--snapshots" && name != "--clock" &&
        name != "--colors" && name != "--scaling")
      return fail("unknown option '" + PrintableText(argument) + "'");
    if (!hasValue || value.empty())
      return fail("option '" + std::string(name) + "' needs a value (" + std::string(name) +
                  "=...)");
    if (name == "--display") {
      if (!Pick(kDisplays, value, options.display))
        return fail("option '--display' takes auto, window, terminal, headless or door, not '" +
                    PrintableText(value) + "'");
    } else if (name == "--clock") {
      ClockKind kind{};
      if (!Pick(kClocks, value, kind))
        return fail("option '--clock' takes virtual or real, not '" + PrintableText(value) + "'");
      options.clock = kind;
    } else if (name == "--colors") {
      if (!Pick(kColours, value, options.colours))
        return fail("option '--colors' takes 24bit, 256 or 16, not '" + PrintableText(value) + "'");
    } else if (name == "--scaling") {
      if (!Pick(kScalings, value, options.nearestScaling))
        return fail("option '--scaling' takes sharp or nearest, not '" + PrintableText(value) +
                    "'");
    } else if (name == "--keys") {
      options.keys = std::filesystem::path(value);
    } else {
      options.snapshots = std::filesystem::path(value);
    }
  }
  if (!doorOption.empty() && options.display != DisplayChoice::Door)
    result.error = HostError::BadCommandLineAndUsage("option '" + doorOption +
                                                     "' is for the door display (--display=door)");
  return result;
}

std::string UsageText() {
  return "Usage: zdnapp [OPTION]...\n"
         "The ZaRDoNi application generator: answer the questionnaire of the role you\n"
         "want in the group, and get the application file to upload to its boards.\n"
         "\n"
         "  --display=WHERE   auto (default), window, terminal, headless or door\n"
         "  --keys=FILE       type the keys of a key script first (headless needs one)\n"
         "  --snapshots=DIR   write snapshots of the machine into DIR\n"
         "  --clock=KIND      headless only: virtual (default) or real\n"
         "  --colors=DEPTH    terminal only: 24bit, 256 or 16 (default: ask the terminal)\n"
         "  --scaling=KIND    window only: sharp (default) or nearest\n"
         "\n"
         "The door, for a BBS that runs zdnapp for one caller:\n"
         "  --dropfile=PATH   the board's DOOR32.SYS, DOOR.SYS or DORINFOn.DEF\n"
         "  --node=N          the node number (default: the drop file's)\n"
         "  --io=HOW          stdio (default), fd:N (a socket) or connect:PORT\n"
         "  --output-dir=DIR  each application in a folder of its own under DIR\n"
         "  --log=FILE        add a line for every event to FILE\n"
         "  --time=MIN        minutes the caller has (default: the drop file's)\n"
         "  --idle=SEC        end after SEC seconds without a key (300; 0: never)\n"
         "  --telnet          the connection is a telnet client's; negotiate\n"
         "  --local           try the door here: stdio, node 0, no limits\n"
         "\n"
         "  --help            show this help and exit\n"
         "  --version         show the version and exit\n"
         "\n"
         "Exit status: 0 after the credit line; 2 for a bad command line or key script;\n"
         "3 when a key script runs out; 248 when no display could be opened or it was\n"
         "lost; 249 when a snapshot could not be written; 251 when the door's caller hung\n"
         "up; 252 when the caller's time ran out; 253 after too long without a key; 255\n"
         "after Ctrl+Break, Ctrl+C or a close of the window; 128+N after signal N; else\n"
         "the run-time error's code, the system's error number (28 for a full disk).\n";
}

std::string VersionText() {
  return std::string("zdnapp ") + kVersion + "\n";
}

}  // namespace zdn
