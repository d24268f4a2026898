// SPDX-License-Identifier: MIT
// The renderer against the frame budget: a full text page (every cell a different character
// and attribute, the cursor on) and a full graphics screen, and the window's rescale of a whole
// picture to a 1280 x 960 window.
#include <benchmark/benchmark.h>

#include "displays/render/renderer.h"
#include "displays/render/scale.h"

namespace {

zdn::Machine BusyMachine(zdn::VideoMode mode) {
  zdn::Machine machine;
  machine.mode = mode;
  for (std::size_t cell = 0; cell < zdn::kTextPageBytes; cell += 2) {
    machine.textPage[cell] = static_cast<std::uint8_t>(cell * 7);
    machine.textPage[cell + 1] = static_cast<std::uint8_t>(cell * 13);
  }
  for (std::size_t i = 0; i < zdn::kFrameBufferBytes; ++i)
    machine.frameBuffer[i] = static_cast<std::uint8_t>(i * 31);
  machine.cursor = {40, 12};
  return machine;
}

void BM_RenderTextPage(benchmark::State& state) {
  const zdn::Machine machine = BusyMachine(zdn::VideoMode::Text);
  zdn::Picture picture;
  for (auto _ : state) {
    zdn::RenderMachine(machine, picture);
    benchmark::DoNotOptimize(picture.pixels.data());
  }
}
BENCHMARK(BM_RenderTextPage)->Unit(benchmark::kMicrosecond);

void BM_RenderGraphicsScreen(benchmark::State& state) {
  const zdn::Machine machine = BusyMachine(zdn::VideoMode::Graphics);
  zdn::Picture picture;
  for (auto _ : state) {
    zdn::RenderMachine(machine, picture);
    benchmark::DoNotOptimize(picture.pixels.data());
  }
}
BENCHMARK(BM_RenderGraphicsScreen)->Unit(benchmark::kMicrosecond);

void BM_ScaleTextPageTo1280x960(benchmark::State& state) {
  const zdn::Picture picture = zdn::RenderMachine(BusyMachine(zdn::VideoMode::Text));
  const zdn::NearestScaler scaler(picture.width, picture.height, 1280, 960);
  std::vector<zdn::PackedRgb> window(1280 * 960);
  for (auto _ : state) {
    scaler.Scale(picture, 0, picture.height, window.data(), 1280);
    benchmark::DoNotOptimize(window.data());
  }
}
BENCHMARK(BM_ScaleTextPageTo1280x960)->Unit(benchmark::kMicrosecond);

}  // namespace
