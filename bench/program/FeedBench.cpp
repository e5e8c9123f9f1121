// The feed on its own: the longest curve's segments computed on the pipe's threads and given
// their view points and colours, with no stroke, against the floor of the same points.
#include <GearCurve.h>

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>

#include "Benchmarks.h"
#include "ProcessCpu.h"
#include "StrokeFeed.h"
#include "Timings.h"

namespace {

// Args: random pen (0 or 1).
void BM_FeedLongest(benchmark::State& state)
{
    const bool random = state.range(0) != 0;
    const gear::GearCurve curve = gear::GearCurve::Of(250, 249, 248, false);
    const rgb_color red = {255, 0, 0, 255};
    const std::atomic<bool> randomPen(random), stop(false);
    std::atomic<rgb_color> pen(red);
    double wall = 0, cpu = 0;
    for (auto _ : state) {
        const double cpuStart = bench::ProcessCpuSeconds();
        const auto start = std::chrono::steady_clock::now();
        size_t segments = 0;
        {
            RecipeRecorder recorder;
            StrokeFeed feed(curve, randomPen, pen, red, stop, recorder);
            while (const StrokeFeed::Batch* batch = feed.Next())
                segments += batch->count;
        }
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        cpu += bench::ProcessCpuSeconds() - cpuStart;
        benchmark::DoNotOptimize(segments);
    }
    const double n = double(state.iterations());
    Timings::AddRatio(state, "x_floor", wall / n, "floor");
    Timings::AddRatio(state, "cpu_x_floor", cpu / n, "floor_cpu");
}

} // namespace

void RegisterFeedBenchmarks()
{
    benchmark::RegisterBenchmark("Feed/longest", BM_FeedLongest)
        ->ArgName("random")
        ->Arg(0)
        ->Arg(1)
        ->Iterations(5)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
}
