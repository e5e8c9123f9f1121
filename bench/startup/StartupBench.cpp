// Start-up: from starting the program to its first frame on the screen of an X server of its
// own (Xvfb), against a bare Xlib program that maps a window of the same size. The first frame
// is there once the window's bottom-right pixel shows the panel grey, which the program paints
// over its whole window in its first frame and the bare window's background is; before that a
// newly mapped window of the program shows what lies under it (the black screen).
#include <benchmark/benchmark.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <poll.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "XSession.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr unsigned long kPanelGrey = 0xD8D8D8;
constexpr auto kTimeout = std::chrono::seconds(20);

// The program's main window, and so the bare window's size.
constexpr int kWidth = 601;
constexpr int kHeight = 531;

std::unique_ptr<e2e::XSession>& Session()
{
    static std::unique_ptr<e2e::XSession> session = std::make_unique<e2e::XSession>();
    return session;
}

// Watches the screen for new top-level windows.
class Watcher
{
public:
    explicit Watcher(const std::string& display)
        : fDisplay(XOpenDisplay(display.c_str()))
    {
        if (fDisplay != nullptr)
            XSelectInput(fDisplay, DefaultRootWindow(fDisplay), SubstructureNotifyMask);
    }
    ~Watcher()
    {
        if (fDisplay != nullptr)
            XCloseDisplay(fDisplay);
    }

    bool IsOpen() const { return fDisplay != nullptr; }

    // Waits for the next top-level window to be mapped and then for its first frame; the
    // moment it showed, or nothing at the time-out. The wait for the map sleeps on the
    // connection: a watcher spinning there holds a processor that the program just started
    // may be given, which made a start take about 4 ms (a scheduler tick) longer now and then,
    // more than a bare window takes to start.
    std::optional<Clock::time_point> NextFirstFrame(Clock::time_point started)
    {
        Window mapped = 0;
        while (mapped == 0) {
            if (Clock::now() - started > kTimeout)
                return std::nullopt;
            if (XPending(fDisplay) == 0) {
                pollfd connection {ConnectionNumber(fDisplay), POLLIN, 0};
                poll(&connection, 1, 100);
            }
            while (XPending(fDisplay) > 0) {
                XEvent event;
                XNextEvent(fDisplay, &event);
                if (event.type == MapNotify && !event.xmap.override_redirect)
                    mapped = event.xmap.window;
            }
        }
        XWindowAttributes attributes {};
        XGetWindowAttributes(fDisplay, mapped, &attributes);
        while (Clock::now() - started < kTimeout) {
            XImage* pixel = XGetImage(
                fDisplay, mapped, attributes.width - 1, attributes.height - 1, 1, 1, AllPlanes, ZPixmap);
            const bool shown = pixel != nullptr && (XGetPixel(pixel, 0, 0) & 0xFFFFFF) == kPanelGrey;
            const Clock::time_point now = Clock::now();
            if (pixel != nullptr)
                XDestroyImage(pixel);
            if (shown)
                return now;
        }
        return std::nullopt;
    }

    // Lets the events of a window that has gone pass.
    void Drain()
    {
        XSync(fDisplay, False);
        while (XPending(fDisplay) > 0) {
            XEvent event;
            XNextEvent(fDisplay, &event);
        }
    }

private:
    Display* fDisplay;
};

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Starts `argv` and returns how long its first frame took to show, or nothing.
std::optional<double> StartOnce(Watcher& watcher, const std::vector<std::string>& argv)
{
    e2e::XSession& session = *Session();
    watcher.Drain();
    const Clock::time_point started = Clock::now();
    e2e::Child child(argv, {session.Environment()});
    const std::optional<Clock::time_point> shown = watcher.NextFirstFrame(started);
    child.Stop();
    if (!shown)
        return std::nullopt;
    return std::chrono::duration<double>(*shown - started).count();
}

// Each iteration starts the bare window and then the program, so that both meet the host as
// it is at that moment: on a busy virtual machine the time a start takes drifts by a fifth
// within a minute, which moved the ratio of two runs made one after the other as much.
void BM_StartUp(benchmark::State& state)
{
    e2e::XSession& session = *Session();
    if (!session.IsUp()) {
        state.SkipWithError("Xvfb did not start");
        return;
    }
    Watcher watcher(session.Display());
    if (!watcher.IsOpen()) {
        state.SkipWithError("cannot open the display");
        return;
    }
    const std::vector<std::string> bare {BARE_WINDOW, std::to_string(kWidth), std::to_string(kHeight)};
    const std::vector<std::string> program {GYRELLE};
    std::vector<double> bareTimes, programTimes;
    for (auto _ : state) {
        const std::optional<double> bareTime = StartOnce(watcher, bare);
        const std::optional<double> programTime = StartOnce(watcher, program);
        if (!bareTime || !programTime) {
            state.SkipWithError(
                bareTime ? "the program's window did not show" : "the bare window did not show");
            return;
        }
        state.SetIterationTime(*programTime);
        bareTimes.push_back(*bareTime);
        programTimes.push_back(*programTime);
    }
    state.counters["bare_median_ms"] = Median(bareTimes) * 1e3;
    state.counters["median_ms"] = Median(programTimes) * 1e3;
    state.counters["x_bare"] = Median(programTimes) / Median(bareTimes);
}

BENCHMARK(BM_StartUp)
    ->Name("StartUp/program")
    ->Iterations(31)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();

} // namespace

BENCHMARK_MAIN();
