#include "RequestQueue.h"

namespace server {

RequestQueue::RequestQueue(std::function<void()> wake)
    : fWake(std::move(wake))
{
}

void RequestQueue::Push(Request request)
{
    {
        std::lock_guard<std::mutex> lock(fLock);
        if (fStopped)
            return;
        fQueue.push_back({std::move(request), nullptr});
    }
    fWake();
}

void RequestQueue::Run(const Request& request)
{
    bool done = false;
    {
        std::lock_guard<std::mutex> lock(fLock);
        if (fStopped)
            return;
        if (std::this_thread::get_id() == fServerThread) {
            // A request made while handling another must not wait for itself.
            request();
            return;
        }
        // The request lives on this stack frame, which stays until it has run.
        fQueue.push_back({[&request] { request(); }, &done});
    }
    fWake();
    std::unique_lock<std::mutex> lock(fLock);
    fDone.wait(lock, [&] { return done || (fStopped && fQueue.empty() && fInFlight == 0); });
}

void RequestQueue::BindToCurrentThread()
{
    std::lock_guard<std::mutex> lock(fLock);
    fServerThread = std::this_thread::get_id();
}

bool RequestQueue::RunPending()
{
    std::deque<Item> batch;
    {
        std::lock_guard<std::mutex> lock(fLock);
        if (fQueue.empty())
            return !fStopped;
        batch.swap(fQueue);
        fInFlight = batch.size();
    }
    for (Item& item : batch) {
        item.request();
        // Counted down before the waiter is released, so that a caller whose request was
        // the last one finds the queue idle.
        std::lock_guard<std::mutex> lock(fLock);
        fInFlight--;
        if (item.done != nullptr) {
            *item.done = true;
            fDone.notify_all();
        }
    }
    // Stopped while this batch ran: its wake may have been spent already, so the caller must
    // not go on to wait for another.
    std::lock_guard<std::mutex> lock(fLock);
    return !(fStopped && fQueue.empty());
}

bool RequestQueue::IsIdle() const
{
    std::lock_guard<std::mutex> lock(fLock);
    return fQueue.empty() && fInFlight == 0;
}

bool RequestQueue::HasPending() const
{
    std::lock_guard<std::mutex> lock(fLock);
    return !fQueue.empty();
}

void RequestQueue::Stop()
{
    {
        std::lock_guard<std::mutex> lock(fLock);
        fStopped = true;
        fDone.notify_all();
    }
    fWake();
}

void RequestQueue::Discard()
{
    std::lock_guard<std::mutex> lock(fLock);
    fStopped = true;
    fQueue.clear();
    fDone.notify_all();
}

} // namespace server
