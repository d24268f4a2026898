// SPDX-License-Identifier: MIT
// A wait on the real clock sleeps: its CPU time is a small fraction of its real time. Google
// Benchmark reports both; with the headless display, a 50 ms wait should show about 50 ms of
// real time and a few microseconds of CPU.
#include <benchmark/benchmark.h>

#include "displays/headless/headless.h"
#include "machine/dos/console.h"
#include "machine/hardware/machine.h"

namespace {

void BM_RealClockPause(benchmark::State& state) {
  zdn::HeadlessDisplay display;
  zdn::pc.display = &display;
  zdn::ResetMachine(zdn::ClockKind::Real);
  for (auto _ : state) zdn::PauseMs(static_cast<unsigned>(state.range(0)));
  zdn::pc.display = nullptr;
}
BENCHMARK(BM_RealClockPause)->Arg(50)->Arg(300)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
