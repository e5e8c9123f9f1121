// Laying one 501 x 502 layer over another with DrawBitmap in B_OP_OVER, as the
// canvas merges its layers, against memcpy of the same bytes. Layers are half
// stroked: the merge has to test every pixel against the transparent value.
#include <Bitmap.h>
#include <View.h>

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

namespace {

const BRect kLayerBounds(0, 0, 500, 501);

void FillLayer(BBitmap& layer)
{
    uint32* pixels = static_cast<uint32*>(layer.Bits());
    int32 count = layer.BitsLength() / 4;
    for (int32 i = 0; i < count; i++)
        pixels[i] = (i / 7) % 2 == 0 ? B_TRANSPARENT_MAGIC_RGBA32 : 0xFF0000FFu;
}

void BM_DrawBitmapOver(benchmark::State& state)
{
    BBitmap layer(kLayerBounds, B_RGB32, true, true);
    BBitmap image(kLayerBounds, B_RGB32, true, true);
    FillLayer(layer);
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
BENCHMARK(BM_DrawBitmapOver);

void BM_DrawBitmapCopy(benchmark::State& state)
{
    BBitmap layer(kLayerBounds, B_RGB32, true, true);
    BBitmap image(kLayerBounds, B_RGB32, true, true);
    FillLayer(layer);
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

}  // namespace

BENCHMARK_MAIN();
