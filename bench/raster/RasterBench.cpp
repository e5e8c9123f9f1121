// The painter's hot paths: stroking the longest gear curve (against Cairo
// stroking the same segments aliased), laying one layer over another
// (against memcpy of the same bytes) and shrinking a large picture.
#include <LineRasterizer.h>
#include <Painter.h>
#include <benchmark/benchmark.h>
#include <cairo.h>
#include <emmintrin.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "ProcessCpu.h"

namespace {

using raster::BlitMode;
using raster::Painter;
using raster::Segment;
using raster::Surface;

constexpr int32_t kWidth = 501, kHeight = 502;
constexpr uint32_t kTransparent = 0x77FF00FF;
constexpr uint32_t kRed = 0xFFFF0000;

// The longest curve of the program: ring 250, gear 249, hole 248, stepped by
// 0.01 until the gear has come round 249 times. The first segment has zero
// length, as in the program.
const std::vector<Segment>& LongestCurve()
{
    static const std::vector<Segment> segments = [] {
        const double R = 250, r = 249, h = 248;
        std::vector<Segment> out;
        out.reserve(8964001);
        raster::PointF previous {};
        bool first = true;
        for (double deg = 0; deg <= 360.0 * 249; deg += 0.01) {
            const double a2 = R * deg / r;
            const raster::PointF p {float((R - r) * std::cos(deg) + h * std::cos(a2) + 350 - 100),
                float((R - r) * std::sin(deg) - h * std::sin(a2) + 250)};
            out.push_back(Segment {first ? p : previous, p});
            previous = p;
            first = false;
        }
        return out;
    }();
    return segments;
}

struct Layer
{
    std::vector<uint32_t> pixels;
    Surface surface;
    explicit Layer(int32_t width = kWidth, int32_t height = kHeight, uint32_t fill = kTransparent)
        : pixels(size_t(width) * height, fill)
        , surface(Surface::Wrap(pixels.data(), width, height, width * 4))
    {
    }
};

// The curve in batches of the program's size, each batch one call, through
// a pool of `bands` bands (1: the calling thread alone), in one colour or
// with a colour per segment (the random pen), with thick lines on vector roads
// of up to `lanes` doubles.
void BM_StrokeCurve(benchmark::State& state)
{
    raster::LimitVectorLanes(int(state.range(3)));
    const std::vector<Segment>& curve = LongestCurve();
    const float pen = static_cast<float>(state.range(0));
    raster::BandPool pool(static_cast<int>(state.range(1)));
    const bool coloured = state.range(2) != 0;
    const size_t kBatch = 1048576;
    std::vector<uint32_t> colours(kBatch);
    for (size_t i = 0; i < kBatch; ++i)
        colours[i] = kRed + uint32_t(i);
    Layer layer;
    const double cpuStart = bench::ProcessCpuSeconds();
    for (auto _ : state) {
        const Painter painter(layer.surface);
        for (size_t done = 0; done < curve.size(); done += kBatch) {
            const size_t count = std::min(kBatch, curve.size() - done);
            if (coloured) {
                painter.StrokeLines(curve.data() + done, colours.data(), count, pen, &pool);
            } else {
                painter.StrokeLines(curve.data() + done, count, pen, kRed, &pool);
            }
        }
        benchmark::DoNotOptimize(layer.pixels.data());
    }
    state.counters["cpu_ms"] = (bench::ProcessCpuSeconds() - cpuStart) * 1e3 / double(state.iterations());
    raster::LimitVectorLanes(8);
    state.counters["segments/s"]
        = benchmark::Counter(double(curve.size()) * state.iterations(), benchmark::Counter::kIsRate);
}
// Thin lines with a colour each are stroked on the calling thread whatever the pool, so pen 1 is
// run with one band and, in one colour, with the most.
BENCHMARK(BM_StrokeCurve)
    ->ArgNames({"pen", "bands", "coloured", "lanes"})
    ->Apply([](benchmark::internal::Benchmark* b) {
        for (const int coloured : {0, 1}) {
            for (const int lanes : {4, 8}) {
                b->Args({1, 1, coloured, lanes});
                if (coloured == 0)
                    b->Args({1, raster::BandPool::kMaxBands, coloured, lanes});
                for (const int bands : {1, 2, 4, raster::BandPool::kMaxBands})
                    b->Args({10, bands, coloured, lanes});
            }
        }
    })
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// What waking the bands of a pool and waiting for them costs, with no work.
void BM_BandPoolRun(benchmark::State& state)
{
    raster::BandPool pool(static_cast<int>(state.range(0)));
    for (auto _ : state)
        pool.TryRun([](void*, int) {}, nullptr, pool.Bands());
}
BENCHMARK(BM_BandPoolRun)->ArgName("bands")->Arg(2)->Arg(4)->Arg(raster::BandPool::kMaxBands)->UseRealTime();

// Cairo, aliased, round caps (the capsule of our pen), one sub-path per
// segment and a stroke every 1,000 segments.
void BM_CairoStrokeCurve(benchmark::State& state)
{
    const std::vector<Segment>& curve = LongestCurve();
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kWidth, kHeight);
    cairo_t* cr = cairo_create(surface);
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    cairo_set_line_width(cr, double(state.range(0)));
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_source_rgb(cr, 1, 0, 0);
    for (auto _ : state) {
        size_t inPath = 0;
        for (const Segment& s : curve) {
            // Cairo's pixel centres are at half coordinates; ours at whole ones.
            cairo_move_to(cr, s.from.x + 0.5, s.from.y + 0.5);
            cairo_line_to(cr, s.to.x + 0.5, s.to.y + 0.5);
            if (++inPath == 1000) {
                cairo_stroke(cr);
                inPath = 0;
            }
        }
        cairo_stroke(cr);
        cairo_surface_flush(surface);
    }
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
    state.counters["segments/s"]
        = benchmark::Counter(double(curve.size()) * state.iterations(), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_CairoStrokeCurve)->ArgName("pen")->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond)->UseRealTime();

// Layer contents for the blit: all transparent, a real curve layer, and
// noise where half the pixels are transparent (the worst case for skipping).
Layer MakeLayer(int kind)
{
    Layer layer;
    if (kind == 1) {
        const std::vector<Segment>& curve = LongestCurve();
        Painter(layer.surface).StrokeLines(curve.data(), curve.size() / 20, 3, kRed);
    } else if (kind == 2) {
        std::mt19937 random(1);
        for (uint32_t& p : layer.pixels)
            p = random() % 2 ? kTransparent : random();
    }
    return layer;
}

void BM_BlitOver(benchmark::State& state)
{
    const Layer layer = MakeLayer(static_cast<int>(state.range(0)));
    Layer canvas(kWidth, kHeight, 0xFFD8D8D8);
    for (auto _ : state) {
        Painter(canvas.surface)
            .Blit(layer.surface, layer.surface.Bounds(), 0, 0, BlitMode::kOver, kTransparent);
        benchmark::DoNotOptimize(canvas.pixels.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kWidth * kHeight * 4);
}
// 0: all transparent, 1: a curve layer, 2: half transparent noise.
BENCHMARK(BM_BlitOver)->ArgName("layer")->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

void BM_MemcpyLayer(benchmark::State& state)
{
    const Layer layer = MakeLayer(2);
    Layer canvas(kWidth, kHeight, 0xFFD8D8D8);
    for (auto _ : state) {
        std::memcpy(canvas.pixels.data(), layer.pixels.data(), layer.pixels.size() * 4);
        benchmark::DoNotOptimize(canvas.pixels.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kWidth * kHeight * 4);
}
BENCHMARK(BM_MemcpyLayer)->Unit(benchmark::kMicrosecond);

void BM_FillLayer(benchmark::State& state)
{
    Layer canvas;
    for (auto _ : state) {
        Painter(canvas.surface).FillRect(canvas.surface.Bounds(), 0xFFD8D8D8);
        benchmark::DoNotOptimize(canvas.pixels.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kWidth * kHeight * 4);
}
BENCHMARK(BM_FillLayer)->Unit(benchmark::kMicrosecond);

Layer MakePhoto()
{
    Layer photo(4000, 3000);
    std::mt19937 random(2);
    for (uint32_t& p : photo.pixels)
        p = random() | 0xFF000000;
    return photo;
}

void BM_ScaleBlitPhoto(benchmark::State& state)
{
    const Layer photo = MakePhoto();
    Layer canvas;
    for (auto _ : state) {
        Painter(canvas.surface)
            .ScaleBlit(photo.surface, photo.surface.Bounds(), canvas.surface.Bounds(), BlitMode::kCopy);
        benchmark::DoNotOptimize(canvas.pixels.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * 4000 * 3000 * 4);
}
BENCHMARK(BM_ScaleBlitPhoto)->Unit(benchmark::kMillisecond);

// The floor for the scaled blit: reading every source byte once.
void BM_ReadPhoto(benchmark::State& state)
{
    const Layer photo = MakePhoto();
    for (auto _ : state) {
        __m128i sum = _mm_setzero_si128();
        for (size_t i = 0; i < photo.pixels.size(); i += 4) {
            sum = _mm_add_epi32(sum, _mm_loadu_si128(reinterpret_cast<const __m128i*>(&photo.pixels[i])));
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * 4000 * 3000 * 4);
}
BENCHMARK(BM_ReadPhoto)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
