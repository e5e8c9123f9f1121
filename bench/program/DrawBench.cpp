// "Draw!" timed from the press until DRAWING_COMPLETE has been handled, for the longest curve
// (8,964,001 points) and for the defaults, with two references measured in the same process:
// the floor, which only computes the curve's points with the C library's sin and cos on one
// core, and Cairo stroking the same segments without antialiasing.
#include <GearCurve.h>
#include <SegmentGenerator.h>

#include <benchmark/benchmark.h>
#include <cairo.h>

#include <chrono>
#include <string>

#include "Benchmarks.h"
#include "DrawView.h"
#include "ProcessCpu.h"
#include "RunningProgram.h"
#include "Timings.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kRing = 250;
constexpr int kGear = 249;
constexpr int kHole = 248;

gear::GearCurve Longest()
{
    return gear::GearCurve::Of(kRing, kGear, kHole, false);
}

double Seconds(Clock::duration d)
{
    return std::chrono::duration<double>(d).count();
}

std::string DrawKey(int pen, bool random)
{
    return "draw/pen:" + std::to_string(pen) + (random ? "/random" : "/fixed");
}

// The points of a curve as the generator walks them, through the same inlined
// formula, with nothing else: two sincos pairs a point. Returns the seconds taken.
double WalkFloor(const gear::GearCurve& curve, std::uint64_t& points)
{
    const double end = curve.EndAngle();
    const Clock::time_point start = Clock::now();
    double sum = 0.0;
    for (double deg = 0.0; deg <= end; deg = deg + 0.01) {
        double x;
        double y;
        gear::function(&x, &y, curve.main_R, curve.int_R, curve.hole_P, deg);
        sum += x + y;
        ++points;
    }
    benchmark::DoNotOptimize(sum);
    return Seconds(Clock::now() - start);
}

void BM_Floor(benchmark::State& state)
{
    const gear::GearCurve curve = Longest();
    std::uint64_t points = 0;
    for (auto _ : state) {
        const double cpu = bench::ProcessCpuSeconds();
        Timings::Record("floor", WalkFloor(curve, points));
        Timings::Record("floor_cpu", bench::ProcessCpuSeconds() - cpu);
    }
    state.SetItemsProcessed(int64_t(points));
    state.counters["points"] = double(points) / double(state.iterations());
}

// The program's own point walk, which also makes the segments: what the drawing thread costs
// before any pixel is touched.
void BM_Generator(benchmark::State& state)
{
    const gear::GearCurve curve = Longest();
    gear::Segment batch[4096];
    std::uint64_t points = 0;
    const Clock::time_point start = Clock::now();
    for (auto _ : state) {
        gear::SegmentGenerator generator(curve);
        while (size_t n = generator.NextBatch(batch, 4096))
            benchmark::DoNotOptimize(batch[n - 1]);
        points += generator.PointsVisited();
    }
    const double seconds = Seconds(Clock::now() - start) / double(state.iterations());
    state.SetItemsProcessed(int64_t(points));
    Timings::AddRatio(state, "x_floor", seconds, "floor");
}

// Args: pen width, random pen (0 or 1). The host's speed can drift by more than the margins
// that matter within seconds, so each drawing is paired with a floor walked just before it,
// and x_floor is the median of the pairs' ratios (x_floor_apart divides by the floor's own
// benchmark instead). cpu_x_floor is the same for the CPU time of the whole process, every
// thread's user and system time, over the drawing against the floor's. A drawing made before
// the timed ones makes what the process keeps from one drawing to the next (the feed's
// batches, the painter's pictures, the layers' memory), which otherwise the first pen
// benchmarked alone would pay: its first drawing took 117 ms against 66-77 ms for the others.
void BM_DrawLongest(benchmark::State& state)
{
    const int pen = int(state.range(0));
    const bool random = state.range(1) != 0;
    RunningProgram program;
    if (!program.IsRunning()) {
        state.SkipWithError("the program did not start");
        return;
    }
    program.SetCurve(kRing, kGear, kHole, false);
    program.SetPen(pen, random);
    if (!program.DrawAndWait()) {
        state.SkipWithError("the drawing did not end");
        return;
    }
    program.Clear();
    const gear::GearCurve curve = Longest();
    const std::string pairs = DrawKey(pen, random) + "/paired";
    const std::string cpuPairs = pairs + "/cpu";
    double total = 0;
    for (auto _ : state) {
        std::uint64_t points = 0;
        const double floorCpu = bench::ProcessCpuSeconds();
        const double floor = WalkFloor(curve, points);
        const double drawCpu = bench::ProcessCpuSeconds();
        std::optional<double> seconds = program.DrawAndWait();
        const double drawEnd = bench::ProcessCpuSeconds();
        if (!seconds) {
            state.SkipWithError("the drawing did not end");
            return;
        }
        state.SetIterationTime(*seconds);
        total += *seconds;
        Timings::Record(pairs, *seconds / floor);
        Timings::Record(cpuPairs, (drawEnd - drawCpu) / (drawCpu - floorCpu));
        program.Clear();
    }
    const double seconds = total / double(state.iterations());
    Timings::Record(DrawKey(pen, random), seconds);
    state.counters["x_floor"] = Timings::Median(pairs);
    state.counters["cpu_x_floor"] = Timings::Median(cpuPairs);
    Timings::AddRatio(state, "x_floor_apart", seconds, "floor");
}

// Cairo, aliased, with round caps (our pen's shape): one sub-path a segment and one stroke
// every 1,000 segments, the segments coming from the program's generator as they do for the
// drawing thread. Args: pen width.
void BM_CairoLongest(benchmark::State& state)
{
    const int pen = int(state.range(0));
    const BRect bounds = DrawView::ImageBounds();
    cairo_surface_t* surface
        = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, int(bounds.Width()) + 1, int(bounds.Height()) + 1);
    cairo_t* cr = cairo_create(surface);
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    cairo_set_line_width(cr, double(pen));
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_source_rgb(cr, 1, 0, 0);
    const gear::GearCurve curve = Longest();
    constexpr size_t kBatch = 1000;
    gear::Segment batch[kBatch];
    const Clock::time_point start = Clock::now();
    for (auto _ : state) {
        gear::SegmentGenerator generator(curve);
        while (size_t n = generator.NextBatch(batch, kBatch)) {
            for (size_t i = 0; i < n; i++) {
                // Cairo's pixel centres are at half coordinates; ours at whole ones.
                cairo_move_to(cr, batch[i].x0 + 0.5, batch[i].y0 + 0.5);
                cairo_line_to(cr, batch[i].x1 + 0.5, batch[i].y1 + 0.5);
            }
            cairo_stroke(cr);
        }
        cairo_surface_flush(surface);
    }
    const double seconds = Seconds(Clock::now() - start) / double(state.iterations());
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
    // Cairo's time in multiples of the program's "Draw!" with the same pen width.
    Timings::AddRatio(state, "x_draw_fixed", seconds, DrawKey(pen, false));
    Timings::AddRatio(state, "x_draw_random", seconds, DrawKey(pen, true));
}

// The defaults (250, 200, 100, "Fixed angle" on: 50,001 points), red pen of 1, on an empty
// canvas, each drawing paired with a floor of its own points walked just before it.
void BM_DrawDefaults(benchmark::State& state)
{
    RunningProgram program;
    if (!program.IsRunning()) {
        state.SkipWithError("the program did not start");
        return;
    }
    program.SetCurve(250, 200, 100, true);
    program.SetPen(1, false);
    const gear::GearCurve curve = gear::GearCurve::Of(250, 200, 100, true);
    for (auto _ : state) {
        std::uint64_t points = 0;
        const double floor = WalkFloor(curve, points);
        std::optional<double> seconds = program.DrawAndWait();
        if (!seconds) {
            state.SkipWithError("the drawing did not end");
            return;
        }
        state.SetIterationTime(*seconds);
        Timings::Record("draw/defaults/paired", *seconds / floor);
        program.Clear();
    }
    state.counters["x_floor"] = Timings::Median("draw/defaults/paired");
}

} // namespace

void RegisterDrawBenchmarks()
{
    benchmark::RegisterBenchmark("Floor/longest", BM_Floor)
        ->Iterations(5)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark("Generator/longest", BM_Generator)
        ->Iterations(5)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark("Draw/longest", BM_DrawLongest)
        ->ArgNames({"pen", "random"})
        ->Args({1, 0})
        ->Args({2, 0})
        ->Args({10, 0})
        ->Args({1, 1})
        ->Args({10, 1})
        ->Iterations(5)
        ->Unit(benchmark::kMillisecond)
        ->UseManualTime();
    benchmark::RegisterBenchmark("Cairo/longest", BM_CairoLongest)
        ->ArgName("pen")
        ->Arg(1)
        ->Arg(10)
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark("Draw/defaults", BM_DrawDefaults)
        ->MinTime(1.0)
        ->Unit(benchmark::kMillisecond)
        ->UseManualTime();
}
