// BLocker: a recursive lock that knows its owner.
#pragma once

#include <SupportDefs.h>

#include <condition_variable>
#include <mutex>

// A recursive lock that records the thread holding it and how many times that thread has
// locked it; each Lock() that succeeded is matched by one Unlock() on the same thread.
//
// Waiting for the lock is a cancellation point (see kill_thread in OS.h): a kit thread that is
// killed while it waits stops waiting at once and unwinds. When a kit thread ends, however it
// ends, the kit releases every BLocker it still holds, so a killed thread never leaves a lock
// held. Destroying a BLocker that another thread holds or waits for is an error.
class BLocker
{
public:
    BLocker();
    explicit BLocker(const char* name);
    ~BLocker();

    BLocker(const BLocker&) = delete;
    BLocker& operator=(const BLocker&) = delete;

    // Waits as long as it takes; true once the calling thread holds the lock. false only when
    // a wait of a killed thread that is already unwinding is refused.
    bool Lock();
    // B_OK once held; B_TIMED_OUT when another thread kept it for `timeout` microseconds
    // (0 tries once without waiting); B_INTERRUPTED as for Lock().
    status_t LockWithTimeout(bigtime_t timeout);
    // Gives up one level of the calling thread's hold; a call from a thread that does not
    // hold the lock does nothing.
    void Unlock();

    // True when the calling thread holds the lock.
    bool IsLocked() const;
    // The holder, or -1 when the lock is free.
    thread_id LockingThread() const;
    // How many times the holder has locked it (0 when free).
    int32 CountLocks() const;
    const char* Name() const { return fName; }

private:
    status_t _Acquire(bigtime_t timeout);
    void _ReleaseAll();
    static void _ReleaseAbandoned(void* locker);

    const char* fName;
    mutable std::mutex fMutex;
    std::condition_variable_any fFree;
    thread_id fOwner = -1;
    int32 fCount = 0;
};
