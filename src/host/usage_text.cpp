// SPDX-License-Identifier: MIT
#include "host/usage_text.h"

#include <algorithm>
#include <span>
#include <sstream>
#include <string_view>

#include "host/command_line.h"
#include "host/display_registry.h"
#include "machine/dos/exit_status.h"
#include "zdnapp_version.h"

namespace zdn {
namespace {

constexpr std::string_view kAbout =
    "Usage: zdnapp [OPTION]...\n"
    "The ZaRDoNi application generator: answer the questionnaire of the role you\n"
    "want in the group, and get the application file to upload to its boards.\n";

// The paragraph's lines are at most this long, as wide as the option lines go.
constexpr std::size_t kParagraphWidth = 78;

// Where --help starts the options' words: after the longest "--output-dir=DIR" and two blanks.
constexpr std::size_t kHelpColumn = 20;

// Both texts list the options the same way: the general ones of a run, each display's own
// (those with a heading in a paragraph of their own), then those that show a text. `list`
// adds the options of one table, `paragraph` starts a paragraph under a heading (or none).
template <typename List, typename Paragraph>
void EveryOption(List list, Paragraph paragraph) {
  list(RunOptions(), std::string_view{});
  for (const DisplayRow& row : DisplayRows())
    if (row.heading.empty() && !row.options.empty()) list(row.options, row.name);
  for (const DisplayRow& row : DisplayRows())
    if (!row.heading.empty()) {
      paragraph(row.heading);
      list(row.options, std::string_view{});
    }
  paragraph(std::string_view{});
  list(TextOptions(), std::string_view{});
}

template <typename Settings>
std::string HelpHead(const Option<Settings>& option) {
  std::string head(option.name);
  if (!option.value.empty()) {
    head += '=';
    head += option.value;
  }
  return head;
}

// "NAME only: " before the words of an option of one display among the general ones.
std::string HelpWords(std::string_view help, std::string_view display) {
  return display.empty() ? std::string(help) : std::string(display) + " only: " + std::string(help);
}

// "0 after the credit line; 2 for ...; 128+N after signal N; else ...", from the table.
std::string ExitStatusSentence() {
  std::string sentence;
  for (const ExitStatus& status : kExitStatuses)
    sentence += std::to_string(status.code) + " " + std::string(status.when) + "; ";
  return sentence + std::string(kOtherExitStatuses) + ".";
}

// `text` filled into lines of at most `width`, broken between words.
std::string Filled(std::string_view text, std::size_t width) {
  std::string filled, line;
  while (!text.empty()) {
    const std::size_t end = std::min(text.find(' '), text.size());
    const std::string_view word = text.substr(0, end);
    text.remove_prefix(std::min(end + 1, text.size()));
    if (!line.empty() && line.size() + 1 + word.size() > width) {
      filled += line + "\n";
      line.clear();
    }
    if (!line.empty()) line += ' ';
    line += word;
  }
  return line.empty() ? filled : filled + line + "\n";
}

// Text as roff shows it: a minus sign as such, a backslash as itself.
std::string Roff(std::string_view text) {
  std::string out;
  for (char c : text) {
    if (c == '-')
      out += "\\-";
    else if (c == '\\')
      out += "\\e";
    else
      out += c;
  }
  return out;
}

}  // namespace

std::string UsageText() {
  std::string text(kAbout);
  text += "\n";
  EveryOption(
      [&text](auto options, std::string_view display) {
        for (const auto& option : options) {
          const std::string head = "  " + HelpHead(option);
          text += head +
                  std::string(kHelpColumn > head.size() + 2 ? kHelpColumn - head.size() : 2, ' ') +
                  HelpWords(option.help, display) + "\n";
        }
      },
      [&text](std::string_view heading) {
        text += "\n";
        if (!heading.empty()) text += std::string(heading) + ":\n";
      });
  text += "\n";
  text += Filled("Exit status: " + ExitStatusSentence(), kParagraphWidth);
  return text;
}

std::string VersionText() {
  return std::string("zdnapp ") + kVersion + "\n";
}

std::string ManualPageExitStatus() {
  std::string page = ".SH EXIT STATUS\n";
  std::istringstream lines(Filled(ExitStatusSentence(), kParagraphWidth));
  // A line that starts with a full stop or an apostrophe would be taken for a request. The
  // words' hyphens stay hyphens.
  for (std::string line; std::getline(lines, line);)
    page += (line.starts_with('.') || line.starts_with('\'') ? "\\&" : "") + line + "\n";
  return page;
}

std::string ManualPageOptions() {
  std::string page = ".SH OPTIONS\n";
  EveryOption(
      [&page](auto options, std::string_view display) {
        for (const auto& option : options) {
          page += ".TP\n";
          if (option.value.empty())
            page += ".B " + Roff(option.name) + "\n";
          else
            page += ".BR " + Roff(option.name) + " =\\fI" + Roff(option.value) + "\\fR\n";
          page += Roff(HelpWords(option.help, display)) + "\n";
        }
      },
      [&page](std::string_view heading) {
        page += ".PP\n";
        if (!heading.empty()) page += Roff(heading) + ":\n";
      });
  return page;
}

}  // namespace zdn
