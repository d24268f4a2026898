// SPDX-License-Identifier: MIT
// Snapshots: the machine's state at one moment, written as files that tests and people read.
//
//   NAME.json  mode, machine time, TickCounter, cursor, CurrentAttribute, colour registers
//   NAME.bin   text mode: the 4000-byte page       NAME.txt  text mode: the page as UTF-8
//   NAME.raw   graphics mode: the 64000-byte frame buffer
//   NAME.png   the picture as a monitor shows it (720 x 400 text, 320 x 200 graphics)
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "host/host_error.h"
#include "machine/hardware/machine.h"

namespace zdn {

// The page's characters as 25 lines of UTF-8, each 80 characters.
std::string TextPageAsUtf8(const TextPage& page);

// The JSON description of the machine at this moment.
std::string SnapshotJson(const Machine& machine, std::uint8_t attribute);

// Makes the folder if it is missing and checks that it is this user's and takes files.
HostError PrepareSnapshotFolder(const std::filesystem::path& folder);

// Writes the snapshot files, each under a temporary name first and never through a link, and
// puts them in place together.
HostError WriteSnapshot(const std::filesystem::path& folder, std::string_view name,
                        const Machine& machine, std::uint8_t attribute);

}  // namespace zdn
