#include "host/snapshot.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>

#include "displays/render/png_file.h"
#include "displays/render/renderer.h"
#include "machine/cp437.h"

namespace zdn {
namespace {

std::string WriteFile(const std::filesystem::path& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  out.close();
  if (!out) return "cannot write " + path.string() + ": " + std::strerror(errno);
  return {};
}

template <std::size_t N>
std::string_view Bytes(const std::array<std::uint8_t, N>& array) {
  return {reinterpret_cast<const char*>(array.data()), array.size()};
}

}  // namespace

std::string TextPageAsUtf8(const TextPage& page) {
  std::string text;
  for (int row = 0; row < kTextRows; ++row) {
    for (int column = 0; column < kTextColumns; ++column)
      AppendUtf8(text, Cp437ToUnicode(page[CellOffset(column, row)]));
    text += '\n';
  }
  return text;
}

std::string SnapshotJson(const Machine& machine, std::uint8_t attribute) {
  const MachineTime now = machine.clock.Now();
  std::string dac;
  dac.reserve(2 * kPaletteBytes);
  for (std::uint8_t byte : machine.dac) {
    char hex[3];
    std::snprintf(hex, sizeof hex, "%02x", byte);
    dac += hex;
  }
  char head[512];
  std::snprintf(head, sizeof head,
                "{\n  \"mode\": \"%s\",\n  \"time_ms\": %lld.%06lld,\n  \"time_ns\": %lld,\n"
                "  \"frame\": %lld,\n  \"ticks\": %u,\n"
                "  \"cursor\": {\"column\": %d, \"row\": %d, \"visible\": %s},\n"
                "  \"attribute\": %u,\n",
                machine.mode == VideoMode::Text ? "text" : "graphics",
                static_cast<long long>(now / 1'000'000), static_cast<long long>(now % 1'000'000),
                static_cast<long long>(now), static_cast<long long>(FrameAt(now)),
                static_cast<unsigned>(machine.timer.Count(now)), machine.cursor.column + 1,
                machine.cursor.row + 1, machine.CursorVisible() ? "true" : "false",
                static_cast<unsigned>(attribute));
  return std::string(head) + "  \"dac\": \"" + dac + "\"\n}\n";
}

std::string WriteSnapshot(const std::filesystem::path& folder, std::string_view name,
                          const Machine& machine, std::uint8_t attribute) {
  const std::string base(name);
  std::string error = WriteFile(folder / (base + ".json"), SnapshotJson(machine, attribute));
  if (!error.empty()) return error;
  if (machine.mode == VideoMode::Text) {
    error = WriteFile(folder / (base + ".bin"), Bytes(machine.textPage));
    if (error.empty())
      error = WriteFile(folder / (base + ".txt"), TextPageAsUtf8(machine.textPage));
  } else {
    error = WriteFile(folder / (base + ".raw"), Bytes(machine.frameBuffer));
  }
  if (error.empty()) error = WritePng(folder / (base + ".png"), RenderMachine(machine));
  return error;
}

}  // namespace zdn
