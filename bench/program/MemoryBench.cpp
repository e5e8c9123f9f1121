// The process's peak resident memory (VmHWM) once the program has drawn 20 layers, next to
// the layers' own bytes. The peak is reset first, so the figure counts this run alone.
#include <benchmark/benchmark.h>

#include <chrono>
#include <fstream>
#include <string>

#include "Benchmarks.h"
#include "DrawView.h"
#include "RunningProgram.h"

namespace {

// A "Vm..." line of /proc/self/status in megabytes (10^6 bytes); 0 when missing.
double StatusMegabytes(const std::string& key)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.compare(0, key.size() + 1, key + ":") == 0)
            return std::stod(line.substr(key.size() + 1)) * 1024 / 1e6;
    }
    return 0;
}

// Makes VmHWM the present resident size; false where the kernel does not allow it.
bool ResetPeak()
{
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";
    clear.flush();
    return bool(clear);
}

void BM_PeakMemory(benchmark::State& state)
{
    for (auto _ : state) {
        const bool reset = ResetPeak();
        const double before = StatusMegabytes("VmRSS");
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
            state.counters["peak_MB"] = StatusMegabytes("VmHWM");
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
