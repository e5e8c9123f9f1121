// BHandler: an object that receives messages in a looper.
#pragma once

#include <OS.h>
#include <SupportDefs.h>

#include <atomic>
#include <string>
#include <vector>

class BLooper;
class BMessage;
class BMessageFilter;

namespace kit {

// An object that lends its lock to the handlers attached to it without being their looper:
// a BBitmap that accepts views is the lock owner of the views drawn into it. A handler with a
// lock owner and no looper locks the owner in LockLooper(). The owner outlives the attachment
// (it detaches its handlers before it goes).
class LockOwner
{
public:
    // B_OK once the calling thread holds the owner's lock; B_TIMED_OUT after `timeout`
    // microseconds (B_INFINITE_TIMEOUT waits as long as it takes).
    virtual status_t LockOwnerWithTimeout(bigtime_t timeout) = 0;
    virtual void UnlockOwner() = 0;

protected:
    ~LockOwner() = default;
};

class HandlerAccess;

} // namespace kit

// A handler has a name, belongs to at most one looper (BLooper::AddHandler), and passes the
// messages it does not handle to its next handler. A handler added to a looper has the
// looper as its next handler unless SetNextHandler says otherwise.
class BHandler
{
public:
    explicit BHandler(const char* name = nullptr);
    // Removes the handler from its looper (which must be locked by the caller) and deletes
    // its filters.
    virtual ~BHandler();

    BHandler(const BHandler&) = delete;
    BHandler& operator=(const BHandler&) = delete;

    // The default passes the message to the next handler; at the end of the chain an
    // unhandled message is dropped (a synchronous sender then gets B_NO_REPLY).
    virtual void MessageReceived(BMessage* message);

    // nullptr when the handler has no name.
    const char* Name() const;
    void SetName(const char* name);

    // The looper the handler belongs to, or nullptr.
    BLooper* Looper() const { return fLooper.load(std::memory_order_acquire); }

    // The handler's looper must be locked to change the chain; the next handler must belong
    // to the same looper (or be nullptr).
    void SetNextHandler(BHandler* handler);
    BHandler* NextHandler() const { return fNextHandler; }

    // Locks the handler's looper, or its lock owner when it has no looper (a view in a
    // bitmap). Safe against a looper that is deleted meanwhile: false then, and also when the
    // handler left that looper while this waited, or has neither looper nor owner.
    bool LockLooper();
    // The same with a time limit: B_OK, B_TIMED_OUT, B_BAD_VALUE (no looper or owner, or it is
    // gone), B_MISMATCHED_VALUES (the handler moved to another looper while this waited).
    status_t LockLooperWithTimeout(bigtime_t timeout);
    // Undoes one successful LockLooper.
    void UnlockLooper();

    // Filters of this handler (see BMessageFilter). AddFilter takes ownership; RemoveFilter
    // gives it back. The looper, if any, must be locked.
    void AddFilter(BMessageFilter* filter);
    bool RemoveFilter(BMessageFilter* filter);
    const std::vector<BMessageFilter*>& FilterList() const { return fFilters; }

    // For kit classes that lend their lock to handlers (BBitmap and its views): sets or clears
    // the lock owner that LockLooper uses while the handler has no looper.
    void SetLockOwner(kit::LockOwner* owner) { fLockOwner.store(owner, std::memory_order_release); }
    kit::LockOwner* GetLockOwner() const { return fLockOwner.load(std::memory_order_acquire); }

private:
    friend class BLooper;
    friend class kit::HandlerAccess;

    std::string fName;
    bool fHasName = false;
    int64 fToken;
    std::atomic<BLooper*> fLooper {nullptr};
    std::atomic<kit::LockOwner*> fLockOwner {nullptr};
    BHandler* fNextHandler = nullptr;
    std::vector<BMessageFilter*> fFilters;
};
