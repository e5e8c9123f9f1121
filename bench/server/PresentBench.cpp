// A full frame of a 600 x 530 window presented to an X server (Xvfb, started here) through
// the display server, by shared memory and by XPutImage; and to the headless screen for
// comparison. One iteration is one frame: Present, then Sync until it reached the display.
#include <DisplayServer.h>

#include "headless/HeadlessBackend.h"
#include "x11/X11Backend.h"

#include "XSession.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

namespace {

constexpr int32 kWidth = 600;
constexpr int32 kHeight = 530;

// Two frames that differ in every pixel, so that no frame repeats the one before.
std::vector<std::vector<uint32>> Frames()
{
    std::vector<std::vector<uint32>> frames(2, std::vector<uint32>(size_t(kWidth) * kHeight));
    for (size_t i = 0; i < frames[0].size(); i++) {
        frames[0][i] = 0xff000000u | uint32(i * 2654435761u) >> 8;
        frames[1][i] = ~frames[0][i] | 0xff000000u;
    }
    return frames;
}

void PresentFrames(benchmark::State& state, DisplayServer& server)
{
    WindowParams params;
    params.frame = BRect(40, 40, 40 + kWidth - 1, 40 + kHeight - 1);
    params.title = "present benchmark";
    const uint32 id = server.CreateWindow(params);
    server.ShowWindow(id);
    const auto frames = Frames();
    server.Present(
        id, reinterpret_cast<const uint8*>(frames[1].data()), kWidth, kHeight, kWidth * 4, nullptr, 0);
    server.Sync();
    size_t frame = 0;
    std::vector<double> times;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        server.Present(id, reinterpret_cast<const uint8*>(frames[frame].data()), kWidth, kHeight, kWidth * 4,
            nullptr, 0);
        server.Sync();
        times.push_back(
            std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
        frame ^= 1;
    }
    state.SetBytesProcessed(int64(state.iterations()) * kWidth * kHeight * 4);
    // The median frame, which a stray slow frame of a shared machine does not move.
    std::nth_element(times.begin(), times.begin() + long(times.size() / 2), times.end());
    state.counters["median_us"] = times.empty() ? 0 : times[times.size() / 2];
    server.DestroyWindow(id);
    server.Sync();
}

void BM_PresentX11(benchmark::State& state)
{
    const bool shm = state.range(0) != 0;
    e2e::XSession session(1280, 800);
    if (!session.IsUp()) {
        state.SkipWithError("Xvfb did not start");
        return;
    }
    auto backend = std::make_unique<server::X11Backend>(session.Display(), shm);
    server::X11Backend* x11 = backend.get();
    DisplayServer server(std::move(backend));
    if (server.InitCheck() != B_OK) {
        state.SkipWithError(server.InitError());
        return;
    }
    PresentFrames(state, server);
    state.SetLabel(x11->UsesShm() ? "MIT-SHM" : "XPutImage");
}
BENCHMARK(BM_PresentX11)
    ->Arg(1)
    ->Arg(0)
    ->ArgName("shm")
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime()
    ->Repetitions(3);

void BM_PresentHeadless(benchmark::State& state)
{
    DisplayServer server(std::make_unique<server::HeadlessBackend>(1280, 800));
    PresentFrames(state, server);
}
BENCHMARK(BM_PresentHeadless)->Unit(benchmark::kMicrosecond)->UseRealTime()->Repetitions(3);

} // namespace

BENCHMARK_MAIN();
