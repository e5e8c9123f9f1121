// Reading pictures for the canvas (at most 501 x 502 pixels, as the background is read):
// the time and the process's peak resident memory (VmHWM, reset before each load) for
// a camera panorama JPEG, a PNG at the held limit, and GIF frames far larger than their
// logical screen (refused at once). Set GYRELLE_BENCH_HUGE=1 to add 65535 x 65535
// pictures, the longest loads the limits allow (the PNG takes minutes to write).
#include <Bitmap.h>
#include <TranslationUtils.h>

#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "LargeFiles.h"
#include "ProcessMemory.h"

namespace {

std::string BenchFile(std::string name)
{
    std::replace(name.begin(), name.end(), '/', '-');
    return (
        std::filesystem::temp_directory_path() / ("gyrelle-bench-" + std::to_string(getpid()) + "-" + name))
        .string();
}

// Writes the file once, loads it at the canvas's size each iteration.
void Load(benchmark::State& state, const std::string& name,
    const std::function<bool(const std::string&)>& write, bool expectPicture)
{
    std::string path = BenchFile(name);
    if (!write(path)) {
        state.SkipWithError("the file could not be written");
        return;
    }
    double fileMB = double(std::filesystem::file_size(path)) / 1e6;
    for (auto _ : state) {
        bool reset = bench::ResetPeak();
        double before = bench::StatusMegabytes("VmRSS");
        auto start = std::chrono::steady_clock::now();
        std::unique_ptr<BBitmap> picture(BTranslationUtils::GetBitmapFile(path.c_str(), 501, 502));
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        if ((picture != nullptr) != expectPicture) {
            state.SkipWithError(expectPicture ? "the picture did not load" : "the picture was not refused");
            break;
        }
        state.counters["peak_MB"] = bench::StatusMegabytes("VmHWM");
        state.counters["above_MB"] = bench::StatusMegabytes("VmHWM") - before;
        state.counters["peak_reset"] = reset ? 1 : 0;
    }
    state.counters["file_MB"] = fileMB;
    std::filesystem::remove(path);
}

void Register(
    const char* name, std::function<bool(const std::string&)> write, bool expectPicture, int iterations)
{
    benchmark::RegisterBenchmark(
        name, [=](benchmark::State& state) { Load(state, name, write, expectPicture); })
        ->Iterations(iterations)
        ->Unit(benchmark::kMillisecond)
        ->UseManualTime();
}

} // namespace

int main(int argc, char** argv)
{
    struct Case
    {
        const char* name;
        std::function<bool(const std::string&)> write;
        bool loads;
        int iterations;
        bool huge;
    };
    const Case cases[] = {
        {"Load/jpeg_16000x12000", [](const std::string& p) { return WriteLargeJPEG(p, 16000, 12000); }, true,
            3, false},
        {"Load/png_8192x8192", [](const std::string& p) { return WriteLargePNG(p, 8192, 8192); }, true, 3,
            false},
        {"Load/gif_frame_65535x1024_on_100x100",
            [](const std::string& p) { return WriteFrameBombGIF(p, 100, 65535, 1024, false); }, false, 5,
            false},
        {"Load/gif_interlaced_frame_65535x1024_on_100x100",
            [](const std::string& p) { return WriteFrameBombGIF(p, 100, 65535, 1024, true); }, false, 5,
            false},
        {"Load/bmp_rle_16384x16384", [](const std::string& p) { return WriteRunLengthBMP(p, 16384); }, true,
            3, false},
        {"Load/bmp_rle_65535x65535", [](const std::string& p) { return WriteRunLengthBMP(p, 65535); }, true,
            1, true},
        {"Load/png_65535x65535", [](const std::string& p) { return WriteLargePNG(p, 65535, 65535); }, true, 1,
            true},
    };
    bool huge = getenv("GYRELLE_BENCH_HUGE") != nullptr;
    for (const Case& c : cases) {
        if (!c.huge || huge)
            Register(c.name, c.write, c.loads, c.iterations);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
