/*
 * Each round flushes every connection, hands its events to its handler and ticks; RunUntil then
 * tests the condition and sleeps in poll. Handlers must not call Add, because the pump is walking
 * the same vector.
 */
#include "TestLoop.h"

#include <algorithm>
#include <poll.h>

void TestLoop::Add(Display* display, Handler handler)
{
    fConnections.push_back(Connection {display, std::move(handler)});
}

void TestLoop::SetTicker(
    std::function<void()> tick, std::function<std::optional<Clock::time_point>()> deadline)
{
    fTick = std::move(tick);
    fDeadline = std::move(deadline);
}

void TestLoop::PumpAll()
{
    for (Connection& connection : fConnections) {
        XFlush(connection.display);
        while (XPending(connection.display) > 0) {
            XEvent event;
            XNextEvent(connection.display, &event);
            connection.handler(event);
        }
    }
    if (fTick)
        fTick();
}

bool TestLoop::RunUntil(const std::function<bool()>& done, std::chrono::milliseconds limit)
{
    const Clock::time_point end = Clock::now() + limit;
    for (;;) {
        PumpAll();
        if (done())
            return true;
        const Clock::time_point now = Clock::now();
        if (now >= end)
            return false;
        // Handlers may have queued events of another connection while reading replies.
        bool queued = false;
        for (Connection& connection : fConnections)
            queued = queued || XEventsQueued(connection.display, QueuedAlready) > 0;
        // poll watches only the sockets, so events Xlib has already read would not wake it.
        if (queued)
            continue;
        // The cap has `done` tested again about every 100 ms, even when no event arrives.
        Clock::time_point wake = std::min(end, now + std::chrono::milliseconds(100));
        if (fDeadline) {
            if (std::optional<Clock::time_point> deadline = fDeadline())
                wake = std::min(wake, *deadline);
        }
        std::vector<pollfd> fds;
        for (Connection& connection : fConnections)
            fds.push_back(pollfd {ConnectionNumber(connection.display), POLLIN, 0});
        // The cast rounds down, so a millisecond is added: 2.7 ms left waits 3, and a deadline
        // already past waits 1.
        const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(wake - now).count();
        poll(fds.data(), fds.size(), int(std::max<long long>(wait, 0) + 1));
    }
}

void TestLoop::Settle()
{
    // A few rounds: what the events of one side make the other send is handled too.
    for (int round = 0; round < 3; round++) {
        // All connections are synced before any is pumped, so events caused by one side are
        // already queued for the other.
        for (Connection& connection : fConnections)
            XSync(connection.display, False);
        PumpAll();
    }
}
