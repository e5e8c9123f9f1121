// Recomposition of the canvas (DrawView::Draw(), called with the main window locked as every
// caller in the program does) with 20 layers over a background picture of 4000 x 3000 pixels,
// against two references over the same 20 layers' bytes: memcpy of each layer onto one image,
// and a plain loop doing the merge a pixel at a time.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <vector>

#include "Benchmarks.h"
#include "DrawView.h"
#include "RunningProgram.h"
#include "Timings.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kLayers = MAX_LAYERS;

using Pixels = std::vector<uint32>;

double Seconds(Clock::duration d)
{
    return std::chrono::duration<double>(d).count();
}

// A photograph-sized picture with a smooth pattern, opaque.
BBitmap* MakePicture()
{
    BBitmap* picture = new BBitmap(BRect(0, 0, 3999, 2999), B_RGB32);
    uint8* row = static_cast<uint8*>(picture->Bits());
    for (int y = 0; y < 3000; y++, row += picture->BytesPerRow()) {
        uint32* pixel = reinterpret_cast<uint32*>(row);
        for (int x = 0; x < 4000; x++)
            pixel[x] = 0xFF000000u | uint32(x * 255 / 3999) << 16 | uint32(y * 255 / 2999) << 8 | uint32((x ^ y) & 0xFF);
    }
    return picture;
}

// The bytes of 20 layers as the program draws them, taken once from a program of their own.
const std::vector<Pixels>& DrawnLayers()
{
    static const std::vector<Pixels> layers = [] {
        std::vector<Pixels> out;
        RunningProgram program;
        if (!program.IsRunning() || !program.DrawLayers(kLayers))
            return out;
        program.Locked([&] {
            for (BBitmap* layer : program.Window()->Drawing->layers) {
                const uint32* bits = static_cast<const uint32*>(layer->Bits());
                out.emplace_back(bits, bits + layer->BitsLength() / 4);
            }
        });
        return out;
    }();
    return layers;
}

int64_t Bytes(const std::vector<Pixels>& layers)
{
    int64_t bytes = 0;
    for (const Pixels& layer : layers)
        bytes += int64_t(layer.size() * 4);
    return bytes;
}

void BM_MemcpyLayers(benchmark::State& state)
{
    const std::vector<Pixels>& layers = DrawnLayers();
    if (layers.size() != kLayers) {
        state.SkipWithError("the layers could not be drawn");
        return;
    }
    Pixels image(layers[0].size(), 0xFFD8D8D8);
    const Clock::time_point start = Clock::now();
    for (auto _ : state) {
        for (const Pixels& layer : layers) {
            std::memcpy(image.data(), layer.data(), layer.size() * 4);
            benchmark::ClobberMemory();
        }
        benchmark::DoNotOptimize(image.data());
    }
    Timings::Record("memcpy", Seconds(Clock::now() - start) / double(state.iterations()));
    state.SetBytesProcessed(state.iterations() * Bytes(layers));
}

// Every pixel of every layer that is not the transparent value replaces the image's.
void BM_PixelLoop(benchmark::State& state)
{
    const std::vector<Pixels>& layers = DrawnLayers();
    if (layers.size() != kLayers) {
        state.SkipWithError("the layers could not be drawn");
        return;
    }
    Pixels image(layers[0].size(), 0xFFD8D8D8);
    const Clock::time_point start = Clock::now();
    for (auto _ : state) {
        for (const Pixels& layer : layers) {
            uint32* target = image.data();
            const uint32* source = layer.data();
            for (size_t i = 0; i < layer.size(); i++) {
                if (source[i] != B_TRANSPARENT_MAGIC_RGBA32)
                    target[i] = source[i];
            }
            benchmark::ClobberMemory();
        }
        benchmark::DoNotOptimize(image.data());
    }
    const double seconds = Seconds(Clock::now() - start) / double(state.iterations());
    Timings::Record("loop", seconds);
    state.SetBytesProcessed(state.iterations() * Bytes(layers));
    Timings::AddRatio(state, "x_memcpy", seconds, "memcpy");
}

void BM_Recompose(benchmark::State& state)
{
    RunningProgram program;
    if (!program.IsRunning() || !program.DrawLayers(kLayers)) {
        state.SkipWithError("the program did not draw its layers");
        return;
    }
    DrawView* canvas = program.Window()->Drawing;
    program.Locked([&] {
        canvas->SetBackgroundImage(MakePicture());
        // The first recomposition stretches the picture; the later ones reuse it.
        canvas->Draw();
    });
    program.WaitIdle();
    double total = 0;
    for (auto _ : state) {
        const double seconds = program.Locked([&] {
            const Clock::time_point start = Clock::now();
            canvas->Draw();
            return Seconds(Clock::now() - start);
        });
        state.SetIterationTime(seconds);
        total += seconds;
        // What the recomposition left for the screen is shown before the next one.
        program.WaitIdle();
    }
    const double seconds = total / double(state.iterations());
    Timings::AddRatio(state, "x_memcpy", seconds, "memcpy");
    // How many times faster than the plain loop.
    Timings::AddInverseRatio(state, "speedup_vs_loop", seconds, "loop");
}

} // namespace

void RegisterCanvasBenchmarks()
{
    // Fixed counts, so that every call is a full run and the medians the ratios use are too.
    benchmark::RegisterBenchmark("Recompose/memcpy", BM_MemcpyLayers)
        ->Iterations(200)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark("Recompose/pixel_loop", BM_PixelLoop)
        ->Iterations(100)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark("Recompose/draw", BM_Recompose)
        ->MinTime(1.0)
        ->Unit(benchmark::kMillisecond)
        ->UseManualTime();
}
