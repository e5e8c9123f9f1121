// RequestQueue: how every thread hands work to the server thread. Requests run on the server
// thread in the order they were pushed; pushing wakes the server's event loop.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace server {

class RequestQueue
{
public:
    using Request = std::function<void()>;

    // `wake` is called (from the pushing thread) after each push.
    explicit RequestQueue(std::function<void()> wake);

    // Any thread: queues `request`. Dropped when the queue is stopped.
    void Push(Request request);
    // Any thread: queues `request` and returns once the server thread has run it (or at
    // once, without running it, when the queue is stopped). On the server thread itself it
    // runs the request directly.
    void Run(const Request& request);

    // The server thread: claims it (the thread that calls this first is the server thread).
    void BindToCurrentThread();
    // The server thread: runs every queued request. False once stopped and drained.
    bool RunPending();
    // True when nothing is queued or running.
    bool IsIdle() const;
    bool HasPending() const;
    // Refuses further requests; the server thread still runs those already queued.
    void Stop();
    // Refuses further requests and drops those queued, for a server that cannot serve them.
    void Discard();

private:
    struct Item
    {
        Request request;
        bool* done; // set once run, for a waiting Run(); null for Push()
    };

    std::function<void()> fWake;
    mutable std::mutex fLock;
    std::condition_variable fDone;
    std::deque<Item> fQueue;
    size_t fInFlight = 0; // taken from the queue, not finished
    bool fStopped = false;
    std::thread::id fServerThread;
};

} // namespace server
