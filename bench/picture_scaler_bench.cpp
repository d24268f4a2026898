// SPDX-License-Identifier: MIT
// The window's scaling of a whole text page, sharp and plain, at the first window's size: the
// cost of a frame in which every row changed.
#include <benchmark/benchmark.h>

#include <vector>

#include "displays/render/picture_scaler.h"

namespace {

zdn::Picture TextPagePicture() {
  zdn::Picture picture;
  picture.Resize(720, 400);
  for (std::size_t i = 0; i < picture.pixels.size(); ++i)
    picture.pixels[i] = (i * 2654435761u) % 7 == 0 ? 0xAAAAAAu : 0x0000AAu;
  return picture;
}

void BM_ScaleTextPageForTheWindow(benchmark::State& state) {
  const zdn::Picture picture = TextPagePicture();
  const auto scaling = static_cast<zdn::Scaling>(state.range(0));
  const zdn::PictureScaler scaler(picture.width, picture.height, 1280, 960, scaling);
  std::vector<zdn::PackedRgb> window(1280 * 960);
  for (auto _ : state) {
    scaler.Scale(picture, 0, picture.height, window.data(), 1280);
    benchmark::DoNotOptimize(window.data());
  }
  state.SetLabel(scaling == zdn::Scaling::Sharp ? "sharp" : "nearest");
}
BENCHMARK(BM_ScaleTextPageForTheWindow)
    ->Arg(static_cast<int>(zdn::Scaling::Sharp))
    ->Arg(static_cast<int>(zdn::Scaling::Nearest))
    ->Unit(benchmark::kMicrosecond);

}  // namespace
