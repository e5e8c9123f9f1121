// The process's peak resident memory (VmHWM) once the program has drawn 20 layers, next to
// the layers' own bytes. The peak is reset first, so the figure counts this run alone.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "Benchmarks.h"
#include "DrawView.h"
#include "ProcessMemory.h"
#include "RunningProgram.h"

namespace {

void BM_PeakMemory(benchmark::State& state)
{
    for (auto _ : state) {
        const bool reset = bench::ResetPeak();
        const double before = bench::StatusMegabytes("VmRSS");
        const auto start = std::chrono::steady_clock::now();
        double layerBytes = 0;
        {
            RunningProgram program;
            if (!program.IsRunning() || !program.DrawLayers(MAX_LAYERS)) {
                state.SkipWithError("the program did not draw its layers");
                return;
            }
            state.SetIterationTime(
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
            state.counters["peak_MB"] = bench::StatusMegabytes("VmHWM");
            program.Locked([&] {
                for (BBitmap* layer : program.Window()->Drawing->layers)
                    layerBytes += layer->BitsLength();
            });
        }
        state.counters["before_MB"] = before;
        state.counters["layers_MB"] = layerBytes / 1e6;
        state.counters["peak_reset"] = reset ? 1 : 0;
    }
}

} // namespace

void RegisterMemoryBenchmark()
{
    benchmark::RegisterBenchmark("Memory/20_layers", BM_PeakMemory)
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond)
        ->UseManualTime();
}
