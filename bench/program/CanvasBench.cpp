// Recomposition of the canvas (DrawView::Draw(), called with the main window locked as every
// caller in the program does) with 20 layers over a background picture of 4000 x 3000 pixels,
// against three references: memcpy of the 20 layers' bytes into as many bytes, a plain loop
// doing only the merge of the layers a pixel at a time, and a plain loop doing the whole
// recomposition a pixel at a time (the background colour, the picture box-filtered down to the
// canvas, then the layers), which is what Draw() would cost without its cached stretch.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <optional>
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
            pixel[x] = 0xFF000000u | uint32(x * 255 / 3999) << 16 | uint32(y * 255 / 2999) << 8
                | uint32((x ^ y) & 0xFF);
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

// Runs work(layers, image) once an iteration over the drawn layers and an image of their size,
// first filled with the background grey. The seconds an iteration, or none, with the benchmark
// marked as skipped, when the layers could not be drawn.
template<typename Work>
std::optional<double> TimeOverLayers(benchmark::State& state, Pixels& image, Work work)
{
    const std::vector<Pixels>& layers = DrawnLayers();
    if (layers.size() != kLayers) {
        state.SkipWithError("the layers could not be drawn");
        return std::nullopt;
    }
    image.assign(layers[0].size(), 0xFFD8D8D8);
    const Clock::time_point start = Clock::now();
    for (auto _ : state) {
        work(layers, image);
        benchmark::DoNotOptimize(image.data());
    }
    return Seconds(Clock::now() - start) / double(state.iterations());
}

// The layers' 20 MB copied into 20 MB of their own, a layer into a copy of its own, so that
// the copy reads and writes as much memory as the merge reads: into one image it would write
// the same cached megabyte 20 times.
void BM_MemcpyLayers(benchmark::State& state)
{
    Pixels image;
    std::vector<Pixels> copies(DrawnLayers().size());
    for (size_t i = 0; i < copies.size(); i++)
        copies[i].assign(DrawnLayers()[i].size(), 0);
    auto copy = [&](const std::vector<Pixels>& layers, Pixels&) {
        for (size_t i = 0; i < layers.size(); i++) {
            std::memcpy(copies[i].data(), layers[i].data(), layers[i].size() * 4);
            benchmark::ClobberMemory();
        }
    };
    const std::optional<double> seconds = TimeOverLayers(state, image, copy);
    if (!seconds)
        return;
    Timings::Record("memcpy", *seconds);
    state.SetBytesProcessed(state.iterations() * Bytes(DrawnLayers()));
}

// Every pixel of every layer that is not the transparent value replaces the image's.
void MergeLayers(const std::vector<Pixels>& layers, Pixels& image)
{
    for (const Pixels& layer : layers) {
        uint32* target = image.data();
        const uint32* source = layer.data();
        for (size_t i = 0; i < layer.size(); i++) {
            if (source[i] != B_TRANSPARENT_MAGIC_RGBA32)
                target[i] = source[i];
        }
        benchmark::ClobberMemory();
    }
}

// Each canvas pixel is the area-weighted mean of the picture's pixels it covers, worked out on
// its own: the box filter that stretching the picture over the canvas applies.
void StretchPicture(const BBitmap* picture, Pixels& image)
{
    const BRect canvas = DrawView::ImageBounds();
    const int width = int(canvas.Width()) + 1;
    const int height = int(canvas.Height()) + 1;
    const int sourceWidth = int(picture->Bounds().Width()) + 1;
    const int sourceHeight = int(picture->Bounds().Height()) + 1;
    const double scaleX = double(sourceWidth) / width;
    const double scaleY = double(sourceHeight) / height;
    const uint8* bits = static_cast<const uint8*>(picture->Bits());
    for (int y = 0; y < height; y++) {
        const double top = y * scaleY, bottom = (y + 1) * scaleY;
        for (int x = 0; x < width; x++) {
            const double left = x * scaleX, right = (x + 1) * scaleX;
            double sum[4] = {0, 0, 0, 0};
            for (int j = int(top); j < std::min(sourceHeight, int(std::ceil(bottom))); j++) {
                const double wy = std::min(j + 1.0, bottom) - std::max(double(j), top);
                const uint32* row
                    = reinterpret_cast<const uint32*>(bits + size_t(j) * picture->BytesPerRow());
                for (int i = int(left); i < std::min(sourceWidth, int(std::ceil(right))); i++) {
                    const double w = wy * (std::min(i + 1.0, right) - std::max(double(i), left));
                    for (int c = 0; c < 4; c++)
                        sum[c] += w * double((row[i] >> (8 * c)) & 0xFF);
                }
            }
            uint32 pixel = 0;
            for (int c = 0; c < 4; c++)
                pixel |= uint32(std::lround(sum[c] / (scaleX * scaleY))) << (8 * c);
            image[size_t(y) * size_t(width) + size_t(x)] = pixel;
        }
    }
}

void BM_PixelLoop(benchmark::State& state)
{
    Pixels image;
    const std::optional<double> seconds = TimeOverLayers(state, image, MergeLayers);
    if (!seconds)
        return;
    Timings::Record("loop", *seconds);
    state.SetBytesProcessed(state.iterations() * Bytes(DrawnLayers()));
    Timings::AddRatio(state, "x_memcpy", *seconds, "memcpy");
}

// The whole recomposition a pixel at a time. Its result is checked against the program's once,
// so that the reference is known to do the same work.
void BM_PlainRecompose(benchmark::State& state)
{
    BBitmap* picture = MakePicture();
    Pixels image;
    auto recompose = [&](const std::vector<Pixels>& layers, Pixels& target) {
        std::fill(target.begin(), target.end(), 0xFFD8D8D8);
        StretchPicture(picture, target);
        MergeLayers(layers, target);
    };
    const std::optional<double> seconds = TimeOverLayers(state, image, recompose);
    if (!seconds) {
        delete picture;
        return;
    }
    Timings::Record("plain_recompose", *seconds);
    Timings::AddRatio(state, "x_memcpy", *seconds, "memcpy");

    RunningProgram program;
    if (!program.IsRunning() || !program.DrawLayers(kLayers)) {
        state.SkipWithError("the program did not draw its layers");
    } else {
        const int worst = program.Locked([&] {
            DrawView* canvas = program.Window()->Drawing;
            canvas->SetBackgroundImage(picture);
            picture = nullptr;
            canvas->Draw();
            const uint32* drawn = static_cast<const uint32*>(canvas->image->Bits());
            int difference = 0;
            for (size_t i = 0; i < image.size(); i++) {
                for (int c = 0; c < 32; c += 8)
                    difference = std::max(
                        difference, std::abs(int((drawn[i] >> c) & 0xFF) - int((image[i] >> c) & 0xFF)));
            }
            return difference;
        });
        // The two filters round differently, by a unit at most.
        if (worst > 1)
            state.SkipWithError("the plain recomposition does not match the program's");
        state.counters["max_channel_difference"] = worst;
    }
    delete picture;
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
    // How many times faster than the plain loops: the merge alone, and the whole recomposition.
    Timings::AddInverseRatio(state, "speedup_vs_loop", seconds, "loop");
    Timings::AddInverseRatio(state, "speedup_vs_plain_recompose", seconds, "plain_recompose");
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
    benchmark::RegisterBenchmark("Recompose/plain_recompose", BM_PlainRecompose)
        ->Iterations(10)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark("Recompose/draw", BM_Recompose)
        ->MinTime(1.0)
        ->Unit(benchmark::kMillisecond)
        ->UseManualTime();
}
