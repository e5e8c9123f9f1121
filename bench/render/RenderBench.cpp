// The longest curve (ring 250, gear 249, hole 248, the whole curve) drawn again from its recipe
// at scales 1, 4 and 16, and written as SVG; the SVG's size is reported for it and for the
// defaults, with the fixed and the random pen.
#include <DataIO.h>

#include <benchmark/benchmark.h>

#include <memory>

#include "RandomPen.h"
#include "RecipeRenderer.h"
#include "SvgPicture.h"

namespace {

LayerRecipe Recipe(bool longest, bool random)
{
    LayerRecipe recipe;
    recipe.curve
        = longest ? gear::GearCurve::Of(250, 249, 248, false) : gear::GearCurve::Of(250, 200, 100, true);
    recipe.random = random;
    if (random) {
        const gear::RandomPen::Channels first = gear::RandomPen::FirstColour(7);
        recipe.colour = {first.red, first.green, first.blue, 255};
        // A new clock second every 200,000 points, about as often as the drawing thread sees one.
        for (std::uint64_t point = 0; point < 9000000; point += 200000)
            recipe.seconds.push_back({point, std::time_t(1000 + point / 200000)});
    }
    return recipe;
}

void BM_RenderLongest(benchmark::State& state)
{
    const int scale = int(state.range(0));
    PictureRecipe picture;
    picture.layers.push_back(Recipe(true, false));
    for (auto _ : state) {
        std::unique_ptr<BBitmap> image(recipe_renderer::Picture(picture, scale));
        benchmark::DoNotOptimize(image.get());
    }
}
BENCHMARK(BM_RenderLongest)->Arg(1)->Arg(4)->Arg(16)->Unit(benchmark::kMillisecond)->UseRealTime();

// Counts what is written and keeps none of it.
class CountingIO : public BDataIO
{
public:
    ssize_t Write(const void*, size_t size) override
    {
        written += size;
        return ssize_t(size);
    }
    size_t written = 0;
};

void BM_Svg(benchmark::State& state)
{
    const bool longest = state.range(0) != 0;
    const bool random = state.range(1) != 0;
    const LayerRecipe recipe = Recipe(longest, random);
    SvgPicture picture;
    picture.layers.push_back({"layer", &recipe, nullptr});
    size_t bytes = 0;
    for (auto _ : state) {
        CountingIO out;
        WriteSvg(picture, &out);
        bytes = out.written;
    }
    state.counters["MB"] = double(bytes) / 1e6;
}
BENCHMARK(BM_Svg)
    ->ArgNames({"longest", "random"})
    ->Args({1, 0})
    ->Args({0, 0})
    ->Args({0, 1})
    ->Args({1, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace

BENCHMARK_MAIN();
