// BAutolock: holds a BLocker (or anything with Lock()/Unlock()) for the life of a scope.
#pragma once

#include <Locker.h>

// Locks in the constructor and unlocks in the destructor if the lock was obtained. Check
// IsLocked() before relying on the lock: locking a looper that no longer exists fails.
// Works with BLocker, BLooper, BBitmap and any type with `bool Lock()` and `void Unlock()`.
class BAutolock
{
public:
    explicit BAutolock(BLocker* locker)
        : BAutolock(*locker)
    {
    }
    explicit BAutolock(BLocker& locker)
        : fObject(&locker)
        , fUnlock(&_Unlock<BLocker>)
        , fLocked(locker.Lock())
    {
    }
    template<typename Lockable>
    explicit BAutolock(Lockable* object)
        : fObject(object)
        , fUnlock(&_Unlock<Lockable>)
        , fLocked(object->Lock())
    {
    }
    ~BAutolock()
    {
        if (fLocked)
            fUnlock(fObject);
    }

    BAutolock(const BAutolock&) = delete;
    BAutolock& operator=(const BAutolock&) = delete;

    bool IsLocked() const { return fLocked; }

private:
    template<typename Lockable> static void _Unlock(void* object)
    {
        static_cast<Lockable*>(object)->Unlock();
    }

    void* fObject;
    void (*fUnlock)(void*);
    bool fLocked;
};
