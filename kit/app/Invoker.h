// BInvoker: a message and a target, sent together on Invoke (the base of controls and items).
#pragma once

#include <Messenger.h>
#include <SupportDefs.h>

class BHandler;
class BLooper;
class BMessage;

class BInvoker
{
public:
    BInvoker();
    // Takes ownership of `message` (may be nullptr).
    BInvoker(BMessage* message, const BHandler* handler, const BLooper* looper = nullptr);
    BInvoker(BMessage* message, BMessenger target);
    virtual ~BInvoker();

    BInvoker(const BInvoker&) = delete;
    BInvoker& operator=(const BInvoker&) = delete;

    // Takes ownership of `message` and deletes the previous one (unless it is the same).
    virtual status_t SetMessage(BMessage* message);
    BMessage* Message() const { return fMessage; }
    // The message's code, or 0 without a message.
    uint32 Command() const;

    // Result as for the BMessenger constructor.
    virtual status_t SetTarget(const BHandler* handler, const BLooper* looper = nullptr);
    virtual status_t SetTarget(BMessenger messenger);
    bool IsTargetLocal() const { return fMessenger.IsTargetLocal(); }
    BHandler* Target(BLooper** looper = nullptr) const { return fMessenger.Target(looper); }
    BMessenger Messenger() const { return fMessenger; }

    // Where replies to the invoked messages go (nullptr: the application).
    status_t SetHandlerForReply(BHandler* handler);
    BHandler* HandlerForReply() const { return fReplyTo; }

    // Sends a copy of `message`, or of Message() when it is nullptr, to the target. B_BAD_VALUE
    // when there is no message, B_BAD_PORT_ID when the target is gone or was never set.
    virtual status_t Invoke(BMessage* message = nullptr);

private:
    BMessage* fMessage = nullptr;
    BMessenger fMessenger;
    BHandler* fReplyTo = nullptr;
};
