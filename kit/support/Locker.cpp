/*
 * Implements a recursive lock as an owner and a count, both guarded by fMutex, which is held only
 * briefly and not for the length of a hold. Lock and LockWithTimeout share _Acquire, and waiters
 * sleep on fFree until the owner is -1. The outermost acquire and release are also reported to the
 * kit's record of held locks.
 */
#include <Locker.h>

#include "Cancellation.h"

BLocker::BLocker()
    : BLocker("some BLocker")
{
}

// Keeps the pointer, not a copy, so the name must outlive the lock.
BLocker::BLocker(const char* name)
    : fName(name != nullptr ? name : "some BLocker")
{
}

BLocker::~BLocker()
{
    // A thread may delete a lock it holds (a looper deleting itself does); its record of held
    // locks must not keep the address.
    if (IsLocked())
        kit::NoteLockReleased(this);
}

bool BLocker::Lock()
{
    return _Acquire(B_INFINITE_TIMEOUT) == B_OK;
}

status_t BLocker::LockWithTimeout(bigtime_t timeout)
{
    return _Acquire(timeout);
}

status_t BLocker::_Acquire(bigtime_t timeout)
{
    kit::CancellationPoint();
    thread_id me = kit::CurrentThreadId();
    std::unique_lock lock(fMutex);
    // Locking again only raises the count, so it succeeds even with a timeout of 0 and adds no
    // second record.
    if (fOwner == me) {
        fCount++;
        return B_OK;
    }
    if (fOwner != -1) {
        if (timeout <= 0)
            return B_TIMED_OUT;
        status_t status
            = kit::WaitUntil(fFree, lock, kit::DeadlineAfter(timeout), [this] { return fOwner == -1; });
        if (status != B_OK)
            return status;
    }
    fOwner = me;
    fCount = 1;
    lock.unlock();
    kit::NoteLockHeld(this, &BLocker::_ReleaseAbandoned);
    return B_OK;
}

void BLocker::Unlock()
{
    thread_id me = kit::CurrentThreadId();
    {
        std::lock_guard lock(fMutex);
        if (fOwner != me)
            return;
        // After two Lock() calls the first Unlock() stops here with a count of 1.
        if (--fCount > 0)
            return;
        fOwner = -1;
        // Every waiter looks: one that was chosen might be leaving because it was killed.
        fFree.notify_all();
    }
    kit::NoteLockReleased(this);
}

// Drops all levels at once, whatever the count, but only if the calling thread is the owner.
void BLocker::_ReleaseAll()
{
    thread_id me = kit::CurrentThreadId();
    std::lock_guard lock(fMutex);
    if (fOwner != me)
        return;
    fOwner = -1;
    fCount = 0;
    fFree.notify_all();
}

void BLocker::_ReleaseAbandoned(void* locker)
{
    static_cast<BLocker*>(locker)->_ReleaseAll();
}

bool BLocker::IsLocked() const
{
    thread_id me = kit::CurrentThreadId();
    std::lock_guard lock(fMutex);
    return fOwner == me;
}

thread_id BLocker::LockingThread() const
{
    std::lock_guard lock(fMutex);
    return fOwner;
}

int32 BLocker::CountLocks() const
{
    std::lock_guard lock(fMutex);
    return fCount;
}
