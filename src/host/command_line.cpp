#include "host/command_line.h"

#include <array>
#include <string_view>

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

}  // namespace

CommandLine ParseCommandLine(int argc, const char* const* argv) {
  CommandLine result;
  Options& options = result.options;
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    const auto equals = argument.find('=');
    const std::string_view name = argument.substr(0, equals);
    const bool hasValue = equals != std::string_view::npos;
    const std::string_view value = hasValue ? argument.substr(equals + 1) : std::string_view{};
    auto fail = [&](std::string message) {
      result.error = std::move(message);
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
    if (name != "--display" && name != "--keys" && name != "--snapshots" && name != "--clock" &&
        name != "--colors" && name != "--scaling")
      return fail("unknown option '" + std::string(argument) + "'");
    if (!hasValue || value.empty())
      return fail("option '" + std::string(name) + "' needs a value (" + std::string(name) +
                  "=...)");
    if (name == "--display") {
      if (!Pick(kDisplays, value, options.display))
        return fail("option '--display' takes auto, window, terminal or headless, not '" +
                    std::string(value) + "'");
    } else if (name == "--clock") {
      ClockKind kind{};
      if (!Pick(kClocks, value, kind))
        return fail("option '--clock' takes virtual or real, not '" + std::string(value) + "'");
      options.clock = kind;
    } else if (name == "--colors") {
      if (!Pick(kColours, value, options.colours))
        return fail("option '--colors' takes 24bit, 256 or 16, not '" + std::string(value) + "'");
    } else if (name == "--scaling") {
      if (!Pick(kScalings, value, options.nearestScaling))
        return fail("option '--scaling' takes sharp or nearest, not '" + std::string(value) + "'");
    } else if (name == "--keys") {
      options.keys = std::filesystem::path(value);
    } else {
      options.snapshots = std::filesystem::path(value);
    }
  }
  return result;
}

std::string UsageText() {
  return "Usage: zdnapp [OPTION]...\n"
         "The ZaRDoNi application generator: answer the questionnaire of the role you\n"
         "want in the group, and get the application file to upload to its boards.\n"
         "\n"
         "  --display=WHERE   auto (default), window, terminal or headless\n"
         "  --keys=FILE       type the keys of a key script first (headless needs one)\n"
         "  --snapshots=DIR   write snapshots of the machine into DIR\n"
         "  --clock=KIND      headless only: virtual (default) or real\n"
         "  --colors=DEPTH    terminal only: 24bit, 256 or 16 (default: ask the terminal)\n"
         "  --scaling=KIND    window only: sharp (default) or nearest\n"
         "  --help            show this help and exit\n"
         "  --version         show the version and exit\n"
         "\n"
         "Exit status: 0 after the credit line, 2 for a bad command line, 3 when a key\n"
         "script runs out, 248 when no display for a window can be had or it is lost,\n"
         "255 after Ctrl+Break or a close of the window, else the run-time error's code.\n";
}

std::string VersionText() {
  return "zdnapp 1.0.0\n";
}

}  // namespace zdn
