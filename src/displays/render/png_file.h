// SPDX-License-Identifier: MIT
// Pictures as PNG files (8-bit RGB), marked with the pixel shape that shows them at 4:3.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "displays/render/picture.h"

namespace zdn {

// The picture as the bytes of a PNG file; nullopt if it could not be encoded.
std::optional<std::string> EncodePng(const Picture& picture);

// Writes the picture; returns an empty string, or what went wrong.
std::string WritePng(const std::filesystem::path& path, const Picture& picture);

// Reads a PNG file as 8-bit RGB; nullopt if it cannot be read.
std::optional<Picture> ReadPng(const std::filesystem::path& path);

}  // namespace zdn
