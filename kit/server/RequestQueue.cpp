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
        fQueue.push_back(std::move(request));
    }
    fWake();
}

void RequestQueue::Run(const Request& request)
{
    {
        std::lock_guard<std::mutex> lock(fLock);
        if (fStopped)
            return;
        if (std::this_thread::get_id() == fServerThread) {
            // A request made while handling another must not wait for itself.
            request();
            return;
        }
    }
    // The flag lives on this stack frame; the waiter only leaves once the server thread
    // has set it under the lock, or once the queue was stopped with the request unrun.
    bool done = false;
    bool* doneFlag = &done;
    {
        std::unique_lock<std::mutex> lock(fLock);
        fQueue.push_back([this, &request, doneFlag] {
            request();
            std::lock_guard<std::mutex> guard(fLock);
            *doneFlag = true;
            fDone.notify_all();
        });
    }
    fWake();
    std::unique_lock<std::mutex> lock(fLock);
    fDone.wait(lock, [&] { return done || (fStopped && fQueue.empty() && !fRunning); });
}

void RequestQueue::BindToCurrentThread()
{
    std::lock_guard<std::mutex> lock(fLock);
    fServerThread = std::this_thread::get_id();
}

bool RequestQueue::RunPending()
{
    std::deque<Request> batch;
    {
        std::lock_guard<std::mutex> lock(fLock);
        if (fQueue.empty())
            return !fStopped;
        batch.swap(fQueue);
        fRunning = true;
    }
    for (Request& request : batch)
        request();
    std::lock_guard<std::mutex> lock(fLock);
    fRunning = false;
    fDone.notify_all();
    return true;
}

bool RequestQueue::IsIdle() const
{
    std::lock_guard<std::mutex> lock(fLock);
    return fQueue.empty() && !fRunning;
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

}  // namespace server
