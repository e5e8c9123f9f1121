// TestLoop: pumps the events of several X connections in one thread, each to its own handler,
// until a condition holds, so that both sides of a conversation run without threads.
#pragma once

#include <X11/Xlib.h>

#include <chrono>
#include <functional>
#include <optional>
#include <vector>

class TestLoop
{
public:
    using Clock = std::chrono::steady_clock;
    using Handler = std::function<void(XEvent&)>;

    void Add(Display* display, Handler handler);
    // Called after every round of events (the engine's time-outs), with the time it needs to
    // be called again by.
    void SetTicker(std::function<void()> tick, std::function<std::optional<Clock::time_point>()> deadline);

    // Pumps until `done` is true; false when it is still false after `limit`.
    bool RunUntil(
        const std::function<bool()>& done, std::chrono::milliseconds limit = std::chrono::seconds(20));
    // Makes sure every request sent so far on any connection has been handled by the server
    // and every event it caused has been handled here.
    void Settle();

private:
    void PumpAll();

    struct Connection
    {
        Display* display;
        Handler handler;
    };
    std::vector<Connection> fConnections;
    std::function<void()> fTick;
    std::function<std::optional<Clock::time_point>()> fDeadline;
};
