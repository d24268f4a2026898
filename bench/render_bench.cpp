// SPDX-License-Identifier: MIT
// The renderer against the frame budget: a full text page (every cell a different character
// and attribute, the cursor on) and a full graphics screen (picture_scaler_bench times the
// scaling to a window).
#include <benchmark/benchmark.h>

#include "displays/render/renderer.h"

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

}  // namespace
