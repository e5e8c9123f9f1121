// MessageLog: a running looper that keeps a copy of every message posted to it (quit requests
// included, which it never obeys), so that a test can wait for what the display server posts.
#pragma once

#include <Looper.h>
#include <Message.h>
#include <Messenger.h>

#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <vector>

class MessageLog : public BLooper
{
public:
    // Makes and runs a log; Stop() ends it.
    static MessageLog* Start(const char* name = "message log");
    void Stop();

    BMessenger Messenger() const { return BMessenger(this); }

    void DispatchMessage(BMessage* message, BHandler* handler) override;
    // Runs `handle` on every message as it is dispatched, before it is kept (a reply handler
    // that writes the file a drop target asks for, say). Set it before messages come.
    void SetHandler(std::function<void(const BMessage&)> handle) { fHandle = std::move(handle); }

    std::vector<BMessage> Messages() const;
    std::vector<BMessage> Messages(uint32 what) const;
    // The first message (after `skip` matching ones) for which `match` holds, waiting up to
    // ten seconds for it to come.
    std::optional<BMessage> WaitFor(const std::function<bool(const BMessage&)>& match, size_t skip = 0) const;
    std::optional<BMessage> WaitFor(uint32 what, size_t skip = 0) const;
    void Clear();

private:
    explicit MessageLog(const char* name)
        : BLooper(name)
    {
    }

    mutable std::mutex fLock;
    mutable std::condition_variable fChanged;
    std::vector<BMessage> fMessages;
    std::function<void(const BMessage&)> fHandle;
};
