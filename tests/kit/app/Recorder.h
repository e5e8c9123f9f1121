// Test helper: a looper that records what it dispatches and lets a test wait for it.
#pragma once

#include <Looper.h>
#include <Message.h>

#include <condition_variable>
#include <functional>
#include <mutex>
#include <vector>

// Records a copy of every message that reaches MessageReceived, on any handler that forwards
// to it. `onMessage`, when set, runs first on the looper's thread.
class Recorder : public BLooper
{
public:
    explicit Recorder(const char* name = "recorder", std::atomic<bool>* deleted = nullptr)
        : BLooper(name)
        , fDeleted(deleted)
    {
    }
    ~Recorder() override
    {
        if (fDeleted != nullptr)
            fDeleted->store(true);
    }

    void MessageReceived(BMessage* message) override
    {
        if (onMessage)
            onMessage(message);
        std::lock_guard lock(fMutex);
        fMessages.push_back(*message);
        fChanged.notify_all();
    }

    // Waits (without a time limit: ctest's timeout catches a hang) until `count` messages
    // have been recorded, and returns a copy of them.
    std::vector<BMessage> WaitFor(size_t count)
    {
        std::unique_lock lock(fMutex);
        fChanged.wait(lock, [&] { return fMessages.size() >= count; });
        return fMessages;
    }
    std::vector<BMessage> Messages()
    {
        std::lock_guard lock(fMutex);
        return fMessages;
    }

    std::function<void(BMessage*)> onMessage;

private:
    std::atomic<bool>* fDeleted;
    std::mutex fMutex;
    std::condition_variable fChanged;
    std::vector<BMessage> fMessages;
};

// Quits a running looper from the test thread (the lock is taken by Quit).
inline void QuitLooper(BLooper* looper)
{
    if (looper->Lock())
        looper->Quit();
}
