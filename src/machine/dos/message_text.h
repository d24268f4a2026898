// SPDX-License-Identifier: MIT
// Bytes from outside (a key script, the command line) shown in a message to a person: a
// terminal must not take them as commands, and a huge one must not flood the message.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace zdn {

// `bytes` with every control character (C0, DEL, C1) and every byte that is not part of a
// UTF-8 character written as \xNN; cut where it would grow past `longest` characters as
// shown, escapes counted in full, with "..." to show the cut.
std::string PrintableText(std::string_view bytes, std::size_t longest = 60);

}  // namespace zdn
