// SPDX-License-Identifier: MIT
#include "host/command_line.h"

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "host/display_registry.h"
#include "machine/dos/message_text.h"

namespace zdn {

// Accepts plain digits only, with no sign or space. Nine digits at most, leading zeros included,
// keep the value at or below 999,999,999, so the sum cannot overflow an int before the range is
// checked.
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

namespace {

constexpr std::array kClocks = {
    Word<ClockKind>{"virtual", ClockKind::Virtual},
    Word<ClockKind>{"real", ClockKind::Real},
};

std::string DisplayNames() {
  return Alternatives(DisplayRows(), [](const DisplayRow& row) { return std::string(row.name); });
}

// As with the other takers, no value means success and a string lists what would have been
// accepted; Take builds the message around it.
std::optional<std::string> TakeDisplay(Options& options, std::string_view value) {
  for (const DisplayRow& row : DisplayRows())
    if (row.name == value) {
      options.display = &row;
      return std::nullopt;
    }
  return DisplayNames();
}

// "auto (default), window, terminal, headless or door".
std::string DisplayHelp() {
  std::string names = DisplayNames();
  // The default is the first row, the same one ParseCommandLine starts from, so the note goes in
  // right after its name: at index 4 for "auto".
  const std::size_t first = DisplayRows().front().name.size();
  return names.insert(first, " (default)");
}

// "headless only: ...": the displays that may run on the virtual clock.
std::string ClockHelp() {
  return VirtualClockDisplays() + " only: virtual (default) or real";
}

const Option<Options>* Find(std::span<const Option<Options>> options, std::string_view name) {
  for (const Option<Options>& option : options)
    if (option.name == name) return &option;
  return nullptr;
}

// `owner` is written only on a match; the first display with an option of that name wins.
const DisplayOption* FindDisplayOption(std::string_view name, const DisplayRow*& owner) {
  for (const DisplayRow& row : DisplayRows())
    for (const DisplayOption& option : row.options)
      if (option.name == name) {
        owner = &row;
        return &option;
      }
  return nullptr;
}

// What an option's value is wrong by: none when `take` took it.
template <typename Settings>
std::optional<std::string> Take(const Option<Settings>& option, bool hasValue,
                                std::string_view value, Settings& settings) {
  const std::string name(option.name);
  // An empty value word in the table marks a flag. So "--help=" is refused for having a value,
  // though an empty one, while "--keys" and "--keys=" both lack theirs.
  if (option.value.empty()) {
    if (hasValue) return "option '" + name + "' takes no value";
  } else if (!hasValue || value.empty()) {
    return "option '" + name + "' needs a value (" + name + "=...)";
  }
  if (const std::optional<std::string> takes = option.take(settings, value))
    return "option '" + name + "' takes " + *takes + ", not '" + PrintableText(value) + "'";
  return std::nullopt;
}

}  // namespace

std::span<const Option<Options>> RunOptions() {
  // The help texts are static so that they last as long as the table built from them.
  static const std::string displayHelp = DisplayHelp(), clockHelp = ClockHelp();
  static const Option<Options> options[] = {
      {"--display", "WHERE", displayHelp, TakeDisplay},
      {"--keys", "FILE", "type the keys of a key script first (headless needs one)",
       TakePath<&Options::keys>},
      {"--snapshots", "DIR", "write snapshots of the machine into DIR",
       TakePath<&Options::snapshots>},
      {"--record", "FILE", "record the run as an animated GIF into FILE",
       TakePath<&Options::record>},
      {"--clock", "KIND", clockHelp, TakeWord<&Options::clock, kClocks>},
  };
  return options;
}

std::span<const Option<Options>> TextOptions() {
  static const Option<Options> options[] = {
      {"--help", "", "show this help and exit", TakeFlag<&Options::help>},
      {"--version", "", "show the version and exit", TakeFlag<&Options::version>},
  };
  return options;
}

// Starts from the defaults and applies the arguments in order, so a later option overrides an
// earlier one. The first bad argument ends the parse, with the options before it already applied.
CommandLine ParseCommandLine(int argc, const char* const* argv) {
  CommandLine result;
  Options& options = result.options;
  options.display = &DisplayRows().front();
  options.displaySettings = DefaultDisplaySettings();
  // The options given that no display but their own takes, with their display.
  std::vector<std::pair<std::string_view, const DisplayRow*>> refusedElsewhere;
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    const auto equals = argument.find('=');
    // Without an equals sign the position is npos and the name is the whole argument. Only the
    // first sign splits: "--keys=a=b" gives the value "a=b".
    std::string_view name = argument.substr(0, equals);
    const bool hasValue = equals != std::string_view::npos;
    const std::string_view value = hasValue ? argument.substr(equals + 1) : std::string_view{};
    // Renamed before the lookup, so the tables need only the long form and messages name it.
    if (name == "-h") name = "--help";
    std::optional<std::string> error;
    const DisplayRow* owner = nullptr;
    // General options are looked up before the displays' own, so a display's option of the same
    // name would never be reached.
    const Option<Options>* general = Find(RunOptions(), name);
    if (!general) general = Find(TextOptions(), name);
    if (general) {
      error = Take(*general, hasValue, value, options);
    } else if (const DisplayOption* own = FindDisplayOption(name, owner)) {
      error = Take(*own, hasValue, value, *options.displaySettings);
      // Whether the option fits is not known yet, as --display may still follow it.
      if (owner->elsewhere == OptionsElsewhere::Refused) refusedElsewhere.emplace_back(name, owner);
    } else {
      error = "unknown option '" + PrintableText(argument) + "'";
    }
    if (error) {
      result.error = HostError::BadCommandLineAndUsage(std::move(*error));
      return result;
    }
  }
  // Now the display is final, be it the default or the last one given. The walk runs backwards and
  // stops at the first misfit, so of several the one given last is reported.
  for (auto given = refusedElsewhere.rbegin(); given != refusedElsewhere.rend(); ++given)
    if (given->second != options.display) {
      const std::string display(given->second->name);
      result.error = HostError::BadCommandLineAndUsage("option '" + std::string(given->first) +
                                                       "' is for the " + display +
                                                       " display (--display=" + display + ")");
      break;
    }
  return result;
}

}  // namespace zdn
