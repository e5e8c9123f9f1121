// BMessenger: a safe address of a handler in a looper, usable from any thread.
#pragma once

#include <OS.h>
#include <SupportDefs.h>

class BHandler;
class BLooper;
class BMessage;

namespace kit {
class MessengerAccess;
}

// A messenger names its target by tokens that the kit never reuses, not by pointers, so it
// stays safe to use after the target has gone: it then reports IsValid() false, sending fails
// with B_BAD_PORT_ID and locking fails without touching the old looper's memory. The target is
// a handler of a looper, or a looper's preferred handler (whichever it is when the message is
// dispatched). A messenger is a small value; copy it freely and use it from any thread.
class BMessenger
{
public:
    // An invalid messenger.
    BMessenger();
    // Targets `handler` in its looper; with a nullptr handler, the preferred handler of `looper`.
    // `result` (if not nullptr) receives B_OK, B_BAD_VALUE when both are nullptr, B_BAD_HANDLER
    // when the handler belongs to no looper, B_MISMATCHED_VALUES when it belongs to another
    // looper than the one given. On failure the messenger is invalid.
    BMessenger(const BHandler* handler, const BLooper* looper = nullptr, status_t* result = nullptr);
    BMessenger(const BMessenger& other) = default;
    BMessenger& operator=(const BMessenger& other) = default;
    ~BMessenger() = default;

    // True while the target looper exists (a handler removed from it still counts as the
    // looper's: messages to it are dropped at dispatch).
    bool IsValid() const;
    // True for a target in this process (every valid messenger here).
    bool IsTargetLocal() const;
    // The target handler and (if `looper` is not nullptr) its looper, or nullptr when they are gone.
    // A messenger to a looper's preferred handler returns nullptr and sets the looper. The
    // pointers are only safe to use while the looper is locked (see LockTarget).
    BHandler* Target(BLooper** looper) const;

    // Locks the target looper: true once held; false when it is gone (also while waiting).
    bool LockTarget() const;
    // B_OK once held; B_TIMED_OUT; B_BAD_PORT_ID when the looper is gone or goes while this
    // waits. The looper's memory is never touched unless it is alive.
    status_t LockTargetWithTimeout(bigtime_t timeout) const;

    // Posts a copy of `message` to the target. Replies go to `replyTo` (nullptr: the
    // application). B_OK once queued; B_BAD_PORT_ID when the target is gone; B_BAD_VALUE for
    // a nullptr message. Never blocks: `timeout` is accepted for the classic shape and ignored.
    status_t SendMessage(uint32 command, BHandler* replyTo = nullptr) const;
    status_t SendMessage(
        BMessage* message, BHandler* replyTo = nullptr, bigtime_t timeout = B_INFINITE_TIMEOUT) const;
    status_t SendMessage(BMessage* message, BMessenger replyTo, bigtime_t timeout = B_INFINITE_TIMEOUT) const;
    // Sends and waits for the reply, which is stored in `reply` (B_NO_REPLY when the handler
    // sent none). B_TIMED_OUT when no reply came within `replyTimeout`; B_WOULD_BLOCK when the
    // target is the calling thread's own looper (it could never answer). A cancellation point.
    status_t SendMessage(uint32 command, BMessage* reply) const;
    status_t SendMessage(BMessage* message, BMessage* reply, bigtime_t deliveryTimeout = B_INFINITE_TIMEOUT,
        bigtime_t replyTimeout = B_INFINITE_TIMEOUT) const;

    bool operator==(const BMessenger& other) const
    {
        return fLooperToken == other.fLooperToken && fHandlerToken == other.fHandlerToken;
    }
    bool operator!=(const BMessenger& other) const { return !(*this == other); }

private:
    friend class kit::MessengerAccess;

    // Token of the target looper (or reply port); 0 for none.
    int64 fLooperToken = 0;
    // Token of the target handler; 0 for the looper's preferred handler.
    int64 fHandlerToken = 0;
};
