// Points per second of the segment generator against a floor that only makes
// the trigonometric calls every point needs (two sincos pairs).

#include <GearCurve.h>
#include <SegmentGenerator.h>

#include <benchmark/benchmark.h>

#include <array>
#include <cmath>

namespace {

gear::GearCurve Defaults()
{
    return gear::GearCurve::Of(250, 200, 100, true);
}

gear::GearCurve Longest()
{
    return gear::GearCurve::Of(250, 249, 248, false);
}

gear::GearCurve Pick(int which)
{
    return which == 0 ? Defaults() : Longest();
}

void BM_Generator(benchmark::State& state)
{
    const gear::GearCurve curve = Pick(static_cast<int>(state.range(0)));
    std::array<gear::Segment, 1024> batch;
    std::uint64_t points = 0;
    for (auto _ : state) {
        gear::SegmentGenerator generator(curve);
        while (std::size_t n = generator.NextBatch(batch.data(), batch.size()))
            benchmark::DoNotOptimize(batch[n - 1]);
        points += generator.PointsVisited();
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(points));
}

// Same point count and angles, but only the four libm calls per point.
void BM_Floor(benchmark::State& state)
{
    const gear::GearCurve curve = Pick(static_cast<int>(state.range(0)));
    const double end = curve.EndAngle();
    std::uint64_t points = 0;
    for (auto _ : state) {
        double sum = 0.0;
        for (double deg = 0.0; deg <= end; deg += 0.01) {
            const double a2 = curve.main_R * deg / curve.int_R;
            sum += std::cos(deg) + std::sin(deg) + std::cos(a2) + std::sin(a2);
            ++points;
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(points));
}

BENCHMARK(BM_Generator)->ArgName("longest")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Floor)->ArgName("longest")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
