// Kit-internal: counts the messages that running loopers have queued or are dispatching, so
// that a test harness can wait until every looper is idle.
#pragma once

#include <OS.h>

#include <condition_variable>
#include <mutex>

namespace kit {

class IdleMonitor
{
public:
    static IdleMonitor& Get();

    void Add(int64 delta);
    // B_OK once the count is 0, B_TIMED_OUT; a cancellation point.
    status_t WaitForIdle(bigtime_t timeout);

private:
    IdleMonitor() = default;

    std::mutex fMutex;
    std::condition_variable_any fChanged;
    int64 fBusy = 0;
};

} // namespace kit
