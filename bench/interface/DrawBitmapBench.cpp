// Laying one 501 x 502 layer over another with DrawBitmap in B_OP_OVER, as the
// canvas merges its layers, against memcpy of the same bytes. The layer's content
// decides how much the merge has to write: a stroked gear curve (what the program
// merges), stripes of 7 transparent and 7 drawn pixels (the worst case for
// skipping), and a fully drawn layer.
#include <Bitmap.h>
#include <View.h>

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace {

const BRect kLayerBounds(0, 0, 500, 501);

enum Content { kCurve, kStripes, kOpaque };

void FillLayer(BBitmap& layer, Content content)
{
    uint32* pixels = static_cast<uint32*>(layer.Bits());
    int32 count = layer.BitsLength() / 4;
    for (int32 i = 0; i < count; i++) {
        bool drawn = content == kOpaque || (content == kStripes && (i / 7) % 2 != 0);
        pixels[i] = drawn ? 0xFF0000FFu : B_TRANSPARENT_MAGIC_RGBA32;
    }
    if (content != kCurve)
        return;
    // A gear curve of the program's default settings (ring 250, gear 200, hole
    // 100), stroked with a pen of 3 through a view, as the drawing thread does.
    BView* pen = new BView(kLayerBounds, "pen", B_FOLLOW_NONE, 0);
    layer.AddChild(pen);
    pen->LockLooper();
    pen->SetHighColor(255, 0, 0);
    pen->SetPenSize(3);
    BPoint previous;
    for (int32 step = 0; step <= 50000; step++) {
        double t = step * 2 * M_PI / 10000;
        BPoint point(float(250 + 50 * cos(t) + 100 * cos(t * 50 / 200)),
            float(251 + 50 * sin(t) - 100 * sin(t * 50 / 200)));
        if (step > 0)
            pen->StrokeLine(previous, point);
        previous = point;
    }
    pen->UnlockLooper();
    layer.RemoveChild(pen);
    delete pen;
}

void BM_DrawBitmapOver(benchmark::State& state)
{
    BBitmap layer(kLayerBounds, B_RGB32, true, true);
    BBitmap image(kLayerBounds, B_RGB32, true, true);
    FillLayer(layer, Content(state.range(0)));
    BView* drawer = new BView(kLayerBounds, "drawer", B_FOLLOW_NONE, B_WILL_DRAW);
    image.AddChild(drawer);
    drawer->LockLooper();
    drawer->SetDrawingMode(B_OP_OVER);
    for (auto _ : state) {
        drawer->DrawBitmap(&layer);
        benchmark::DoNotOptimize(image.Bits());
        benchmark::ClobberMemory();
    }
    drawer->UnlockLooper();
    image.RemoveChild(drawer);
    delete drawer;
    state.SetBytesProcessed(int64_t(state.iterations()) * layer.BitsLength());
}
BENCHMARK(BM_DrawBitmapOver)->ArgName("content")->Arg(kCurve)->Arg(kStripes)->Arg(kOpaque);

void BM_DrawBitmapCopy(benchmark::State& state)
{
    BBitmap layer(kLayerBounds, B_RGB32, true, true);
    BBitmap image(kLayerBounds, B_RGB32, true, true);
    FillLayer(layer, kStripes);
    BView* drawer = new BView(kLayerBounds, "drawer", B_FOLLOW_NONE, B_WILL_DRAW);
    image.AddChild(drawer);
    drawer->LockLooper();
    for (auto _ : state) {
        drawer->DrawBitmap(&layer);
        benchmark::DoNotOptimize(image.Bits());
        benchmark::ClobberMemory();
    }
    drawer->UnlockLooper();
    image.RemoveChild(drawer);
    delete drawer;
    state.SetBytesProcessed(int64_t(state.iterations()) * layer.BitsLength());
}
BENCHMARK(BM_DrawBitmapCopy);

void BM_Memcpy(benchmark::State& state)
{
    std::vector<uint8> from(size_t(501) * 502 * 4, 1);
    std::vector<uint8> to(from.size());
    for (auto _ : state) {
        memcpy(to.data(), from.data(), from.size());
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(from.size()));
}
BENCHMARK(BM_Memcpy);

} // namespace

BENCHMARK_MAIN();
