/*
 * Collects copies of the messages a looper dispatches and lets other threads wait for them.
 * DispatchMessage runs in the looper's thread, appends under fLock and wakes the waiters; the
 * readers look at the log under the same lock. Reading takes nothing out, so a later match needs a
 * larger `skip` or a Clear before it.
 */
#include "MessageLog.h"

#include <chrono>

MessageLog* MessageLog::Start(const char* name)
{
    MessageLog* log = new MessageLog(name);
    log->Run();
    return log;
}

void MessageLog::Stop()
{
    // BLooper::Quit() needs the looper locked and deletes it, so the log must not be used after
    // Stop().
    Lock();
    Quit();
}

void MessageLog::DispatchMessage(BMessage* message, BHandler* handler)
{
    // Runs before the message is kept, so once WaitFor returns a message its handler is done.
    if (fHandle)
        fHandle(*message);
    std::lock_guard<std::mutex> lock(fLock);
    fMessages.push_back(*message);
    fChanged.notify_all();
}

std::vector<BMessage> MessageLog::Messages() const
{
    std::lock_guard<std::mutex> lock(fLock);
    return fMessages;
}

std::vector<BMessage> MessageLog::Messages(uint32 what) const
{
    std::vector<BMessage> found;
    // Messages() takes fLock itself; holding it here as well would deadlock, as std::mutex is not
    // recursive.
    for (const BMessage& message : Messages()) {
        if (message.what == what)
            found.push_back(message);
    }
    return found;
}

std::optional<BMessage> MessageLog::WaitFor(
    const std::function<bool(const BMessage&)>& match, size_t skip) const
{
    std::unique_lock<std::mutex> lock(fLock);
    std::optional<BMessage> found;
    fChanged.wait_for(lock, std::chrono::seconds(10), [&] {
        // Counted afresh on each wake-up, because the scan starts at the front of the log again.
        size_t seen = 0;
        for (const BMessage& message : fMessages) {
            if (match(message) && seen++ == skip) {
                found = message;
                return true;
            }
        }
        return false;
    });
    return found;
}

std::optional<BMessage> MessageLog::WaitFor(uint32 what, size_t skip) const
{
    return WaitFor([what](const BMessage& message) { return message.what == what; }, skip);
}

void MessageLog::Clear()
{
    std::lock_guard<std::mutex> lock(fLock);
    fMessages.clear();
}
