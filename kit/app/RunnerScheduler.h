// Kit-internal: the timer thread behind BMessageRunner.
#pragma once

#include <Message.h>
#include <Messenger.h>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <vector>

namespace kit {

struct RunnerEntry
{
    BMessenger target;
    BMessage message;
    BMessenger replyTo;
    // Guarded by the scheduler's mutex.
    bigtime_t interval = 0;
    int32 count = 0; // deliveries left; -1: unlimited; 0: finished
    bigtime_t next = 0;
};

// One kit thread sends every runner's message when it is due. Deliveries happen with the
// scheduler's mutex held, so once Cancel() has returned the entry is never delivered again.
class RunnerScheduler
{
public:
    static RunnerScheduler& Get();

    void Schedule(const std::shared_ptr<RunnerEntry>& entry, bigtime_t interval, int32 count);
    void Cancel(const std::shared_ptr<RunnerEntry>& entry);
    // Sets a new interval or count (each only when given) and restarts the wait: the next
    // delivery is one interval from now. B_BAD_VALUE when the entry has finished.
    status_t Change(const std::shared_ptr<RunnerEntry>& entry, const bigtime_t* interval, const int32* count);
    void Info(const std::shared_ptr<RunnerEntry>& entry, bigtime_t* interval, int32* count);

private:
    RunnerScheduler() = default;

    static int32 _ThreadEntry(void* scheduler);
    void _Run();
    void _Remove(const RunnerEntry* entry);

    std::mutex fMutex;
    std::condition_variable_any fChanged;
    std::vector<std::shared_ptr<RunnerEntry>> fEntries;
    uint64 fGeneration = 0;
    bool fThreadStarted = false;
};

} // namespace kit
