// SPDX-License-Identifier: MIT
// The terminal display's pictures: libchafa's block symbols against the half-block renderer,
// for the title picture at the sizes of common terminals, and the symbols against sixel and
// kitty images for the frames of the curtain and the fade. Besides the time a frame takes, each
// run reports as counters:
//   full_bytes   a whole frame, drawn on a screen that shows nothing yet
//   fade_bytes   a step of the fade to black, on average (only the changed cells are sent)
//   psnr_db      how close the cells come to the picture, as a terminal with 8 x 16 cells
//                would show them (24-bit colour), in dB: higher is closer
// and for the menu page, the bytes of one step of its fade.
#include <benchmark/benchmark.h>
#include <chafa.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "displays/ansi/cell_encoder.h"
#include "displays/terminal/terminal_frame.h"
#include "displays/terminal/terminal_layout.h"
#include "displays/terminal/terminal_picture.h"
#include "machine/hardware/vga_kit.h"
#include "machine/seam/display.h"
#include "program/effects/curtain.h"
#include "program/effects/palette_fade.h"
#include "program/picture/pcx_loader.h"

namespace zdn {

std::unique_ptr<PictureRenderer> MakeHalfBlockRenderer();

namespace {

std::string ReadAsset(const std::string& name) {
  std::ifstream in(std::string(ZDN_SOURCE_DIR) + "/assets/" + name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

const Machine& TitleMachine() {
  static const Machine machine = [] {
    Machine m;
    InitGraphics();
    const std::string pcx = ReadAsset("title.pcx");
    Palette palette{};
    PcxResult result{};
    LoadPcxFromMemory(reinterpret_cast<const std::uint8_t*>(pcx.data()),
                      static_cast<std::uint16_t>(pcx.size()), &palette, &result);
    std::copy_n(VirtualScreen, kFrameBufferBytes, m.frameBuffer.begin());
    m.dac = palette;
    m.mode = VideoMode::Graphics;
    return m;
  }();
  return machine;
}

// One fade step: every component one closer to black.
bool FadeStep(Palette& dac) {
  const Palette before = dac;
  StepTowardTarget(dac, Palette{}, 0, 255);
  return dac != before;
}

// The 8 x 16 cell pixels a character covers with its foreground: the block elements.
double Coverage(char32_t c, double x, double y) {
  if (c == U' ') return 0;
  if (c == U'\u2580') return y < 0.5;
  if (c >= U'\u2581' && c <= U'\u2588') return y >= 1.0 - (c - 0x2580) / 8.0;
  if (c >= U'\u2589' && c <= U'\u258F') return x < (8 - (c - 0x2588)) / 8.0;
  if (c == U'\u2590') return x >= 0.5;
  if (c >= U'\u2591' && c <= U'\u2593') return (c - 0x2590) / 4.0;
  if (c == U'\u2594') return y < 0.125;
  if (c == U'\u2595') return x >= 0.875;
  if (c >= U'\u2596' && c <= U'\u259F') {
    // Quadrants: upper left 1, upper right 2, lower left 4, lower right 8.
    static constexpr int kQuadrants[] = {4, 8, 1, 13, 9, 7, 11, 2, 6, 14};
    const int bit = (y < 0.5 ? 0 : 2) + (x < 0.5 ? 0 : 1);
    return (kQuadrants[c - 0x2596] >> bit) & 1;
  }
  return 0;
}

Rgb Colour(TerminalColour colour) {
  return {static_cast<std::uint8_t>(colour >> 16), static_cast<std::uint8_t>(colour >> 8),
          static_cast<std::uint8_t>(colour)};
}

double Psnr(const CellGrid& grid, CellArea area, const PictureRgb& picture) {
  constexpr int kCellWidth = 8, kCellHeight = 16;
  const int width = area.columns * kCellWidth, height = area.rows * kCellHeight;
  double error = 0;
  for (int py = 0; py < height; ++py) {
    for (int px = 0; px < width; ++px) {
      const Cell& cell = grid.At(area.left + px / kCellWidth, area.top + py / kCellHeight);
      const double cover = Coverage(cell.character, (px % kCellWidth + 0.5) / kCellWidth,
                                    (py % kCellHeight + 0.5) / kCellHeight);
      const Rgb fg = Colour(cell.foreground), bg = Colour(cell.background);
      const std::size_t at = static_cast<std::size_t>(
          3 * ((py * kScreenHeight / height) * kScreenWidth + px * kScreenWidth / width));
      const double shown[3] = {cover * fg.red + (1 - cover) * bg.red,
                               cover * fg.green + (1 - cover) * bg.green,
                               cover * fg.blue + (1 - cover) * bg.blue};
      for (int k = 0; k < 3; ++k) {
        const double d = shown[k] - picture[at + static_cast<std::size_t>(k)];
        error += d * d;
      }
    }
  }
  const double mse = error / (3.0 * width * height);
  return 10 * std::log10(255.0 * 255.0 / mse);
}

enum class Renderer { Chafa, HalfBlocks };

void BM_Picture(benchmark::State& state) {
  const auto renderer = static_cast<Renderer>(state.range(0));
  const TerminalSize size{static_cast<int>(state.range(1)), static_cast<int>(state.range(2))};
  const auto depth = static_cast<ColourDepth>(state.range(3));
  auto picture = std::make_unique<PictureRgb>();
  auto draw = renderer == Renderer::Chafa ? MakeChafaSymbolRenderer() : MakeHalfBlockRenderer();
  Machine machine = TitleMachine();
  const CellArea area = PictureArea(size);
  CellGrid grid(size.columns, size.rows);

  for (auto _ : state) {
    RenderPicture(machine, *picture);
    draw->Draw(*picture, area, depth, grid);
    benchmark::DoNotOptimize(grid);
  }

  // Bytes: a whole frame, then the fade.
  CellEncoder encoder(LocalTerminalEncoding(depth, Codeset::Utf8));
  std::string bytes;
  RenderPicture(machine, *picture);
  draw->Draw(*picture, area, depth, grid);
  encoder.Encode(grid, {}, true, bytes);
  state.counters["full_bytes"] = static_cast<double>(bytes.size());
  if (depth == ColourDepth::TrueColour) state.counters["psnr_db"] = Psnr(grid, area, *picture);
  std::size_t fadeBytes = 0;
  int steps = 0;
  while (FadeStep(machine.dac)) {
    RenderPicture(machine, *picture);
    draw->Draw(*picture, area, depth, grid);
    bytes.clear();
    encoder.Encode(grid, {}, true, bytes);
    fadeBytes += bytes.size();
    ++steps;
  }
  state.counters["fade_bytes"] = static_cast<double>(fadeBytes) / steps;
}

void PictureArguments(benchmark::internal::Benchmark* b) {
  for (int renderer : {0, 1})
    for (auto [columns, rows] : {std::pair{80, 25}, std::pair{100, 30}, std::pair{200, 60}})
      for (auto depth : {ColourDepth::TrueColour, ColourDepth::Palette256})
        b->Args({renderer, columns, rows, static_cast<int>(depth)});
  b->ArgNames({"chafa0_half1", "columns", "rows", "depth"});
}
BENCHMARK(BM_Picture)->Apply(PictureArguments)->Unit(benchmark::kMillisecond);

// The frames of the title's curtain, one a machine frame, as the program draws them.
const std::vector<FrameBuffer>& CurtainFrames() {
  class Capture final : public Display {
   public:
    explicit Capture(std::vector<FrameBuffer>& frames) : frames_(frames) {}
    void Start(Machine&) override {}
    void RunUntil(Machine& machine, MachineTime deadline, bool) override {
      machine.clock.AdvanceTo(deadline);
      if (frames_.empty() || frames_.back() != machine.frameBuffer)
        frames_.push_back(machine.frameBuffer);
    }
    void Poll(Machine&) override {}
    bool HasOwnInput() const override { return false; }
    void Stop(const Machine&) override {}

   private:
    std::vector<FrameBuffer>& frames_;
  };
  static const std::vector<FrameBuffer> frames = [] {
    std::vector<FrameBuffer> captured;
    const Machine& title = TitleMachine();  // the picture in the VirtualScreen
    Capture capture(captured);
    pc.display = &capture;
    ResetMachine(ClockKind::Real);
    pc.mode = VideoMode::Graphics;
    pc.dac = title.dac;
    CurtainReveal(CurtainType::RevealDownward, 1);
    pc.display = nullptr;
    return captured;
  }();
  return frames;
}

// The title as the terminal gets it, as symbols (0), a sixel image (1) or a kitty image (2), in
// a terminal of 8 x 16 pixel cells. The time is that of one frame of the curtain; the
// counters are the bytes sent:
//   first_bytes    the first frame of the curtain, on a screen that shows nothing yet
//   curtain_bytes  a frame of the curtain, on average (one a machine frame: 70 a second)
//   fade_bytes     a step of the fade to black, on average
void BM_TitleFrames(benchmark::State& state) {
  const auto kind = static_cast<ImageKind>(state.range(0));
  const TerminalSize size{static_cast<int>(state.range(1)), static_cast<int>(state.range(2)),
                          static_cast<int>(state.range(1)) * 8,
                          static_cast<int>(state.range(2)) * 16};
  const std::vector<FrameBuffer>& curtain = CurtainFrames();
  Machine machine = TitleMachine();
  std::size_t next = 0;
  {
    FrameComposer composer(ColourDepth::TrueColour, kind);
    std::string frame;
    for (auto _ : state) {
      machine.frameBuffer = curtain[next++ % curtain.size()];
      frame.clear();
      composer.Compose(machine, size, true, true, frame);
      benchmark::DoNotOptimize(frame);
    }
  }

  FrameComposer composer(ColourDepth::TrueColour, kind);
  std::string frame;
  std::size_t curtainBytes = 0;
  for (const FrameBuffer& frameBuffer : curtain) {
    machine.frameBuffer = frameBuffer;
    frame.clear();
    composer.Compose(machine, size, true, true, frame);
    if (curtainBytes == 0) state.counters["first_bytes"] = static_cast<double>(frame.size());
    curtainBytes += frame.size();
  }
  state.counters["curtain_bytes"] = static_cast<double>(curtainBytes) / curtain.size();
  std::size_t fadeBytes = 0;
  int steps = 0;
  while (FadeStep(machine.dac)) {
    frame.clear();
    composer.Compose(machine, size, true, true, frame);
    fadeBytes += frame.size();
    ++steps;
  }
  state.counters["fade_bytes"] = static_cast<double>(fadeBytes) / steps;
}
void TitleFrameArguments(benchmark::internal::Benchmark* b) {
  for (auto kind : {ImageKind::None, ImageKind::Sixel, ImageKind::Kitty})
    for (auto [columns, rows] : {std::pair{80, 25}, std::pair{100, 30}, std::pair{200, 60}})
      b->Args({static_cast<int>(kind), columns, rows});
  b->ArgNames({"symbols0_sixel1_kitty2", "columns", "rows"});
}
BENCHMARK(BM_TitleFrames)->Apply(TitleFrameArguments)->Unit(benchmark::kMillisecond);

// libchafa's own kitty output, for comparison: the picture scaled to the cells' pixels and
// sent uncompressed, a whole frame every time.
void BM_ChafaKittyFrame(benchmark::State& state) {
  const TerminalSize size{static_cast<int>(state.range(0)), static_cast<int>(state.range(1))};
  const CellArea area = PictureArea(size);
  auto picture = std::make_unique<PictureRgb>();
  RenderPicture(TitleMachine(), *picture);
  ChafaCanvasConfig* config = chafa_canvas_config_new();
  chafa_canvas_config_set_geometry(config, area.columns, area.rows);
  chafa_canvas_config_set_cell_geometry(config, 8, 16);
  chafa_canvas_config_set_pixel_mode(config, CHAFA_PIXEL_MODE_KITTY);
  ChafaCanvas* canvas = chafa_canvas_new(config);
  std::size_t bytes = 0;
  for (auto _ : state) {
    chafa_canvas_draw_all_pixels(canvas, CHAFA_PIXEL_RGB8, picture->data(), kScreenWidth,
                                 kScreenHeight, kScreenWidth * 3);
    GString* image = chafa_canvas_print(canvas, nullptr);
    bytes = image->len;
    g_string_free(image, TRUE);
  }
  state.counters["frame_bytes"] = static_cast<double>(bytes);
  chafa_canvas_unref(canvas);
  chafa_canvas_config_unref(config);
}
BENCHMARK(BM_ChafaKittyFrame)
    ->Args({80, 25})
    ->Args({100, 30})
    ->ArgNames({"columns", "rows"})
    ->Unit(benchmark::kMillisecond);

// The menu page fading out: the bytes of one step, on average over the fade.
void BM_MenuFadeStep(benchmark::State& state) {
  const auto depth = static_cast<ColourDepth>(state.range(0));
  const std::string page = ReadAsset("menu.bin");
  Machine machine;
  std::copy_n(page.begin(), std::min(page.size(), kTextPageBytes), machine.textPage.begin());
  const TerminalSize size{100, 30};
  CellGrid grid(size.columns, size.rows);
  std::size_t bytes = 0;
  int steps = 0;
  for (auto _ : state) {
    machine.dac = StandardTextPalette();
    CellEncoder encoder(LocalTerminalEncoding(depth, Codeset::Utf8));
    std::string frame;
    DrawPage(machine, TerminalPageColours(machine.dac, depth), true, TextPageArea(size), grid);
    encoder.Encode(grid, {}, true, frame);
    state.counters["full_bytes"] = static_cast<double>(frame.size());
    bytes = 0;
    steps = 0;
    while (FadeStep(machine.dac)) {
      frame.clear();
      DrawPage(machine, TerminalPageColours(machine.dac, depth), true, TextPageArea(size), grid);
      encoder.Encode(grid, {}, true, frame);
      bytes += frame.size();
      ++steps;
    }
  }
  state.counters["fade_step_bytes"] = static_cast<double>(bytes) / steps;
}
BENCHMARK(BM_MenuFadeStep)
    ->Arg(static_cast<int>(ColourDepth::TrueColour))
    ->Arg(static_cast<int>(ColourDepth::Palette256))
    ->Arg(static_cast<int>(ColourDepth::Palette16))
    ->ArgName("depth")
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zdn

BENCHMARK_MAIN();
