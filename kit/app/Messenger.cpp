/*
 * Addresses loopers and handlers through tokens that LooperRegistry resolves at each use, so a
 * messenger holds no pointer to its target. The asynchronous sends copy the message, set its
 * return address and pass the copy to MessengerAccess::Deliver. The synchronous send does the same
 * but names a temporary ReplyPort as the return address and waits on it. Locking goes through a
 * lock object obtained from the registry instead of through the looper.
 */
#include <Messenger.h>

#include "Cancellation.h"
#include "HandlerPrivate.h"
#include "LooperRegistry.h"
#include "MessagePrivate.h"
#include "MessengerPrivate.h"

#include <AppDefs.h>
#include <Handler.h>
#include <Looper.h>
#include <Message.h>

using kit::LooperRegistry;

BMessenger::BMessenger() = default;

// Both tokens start at 0 and are set only on success, so each failure leaves an invalid messenger.
// A looper alone leaves fHandlerToken at 0, which stands for its preferred handler; a looper the
// registry gives no token for yields B_BAD_VALUE.
BMessenger::BMessenger(const BHandler* handler, const BLooper* looper, status_t* result)
{
    status_t status = B_OK;
    LooperRegistry& registry = LooperRegistry::Get();
    if (handler != nullptr) {
        int64 handlerToken = kit::HandlerAccess::Token(handler);
        int64 looperToken = registry.LooperTokenOfHandler(handlerToken);
        if (looperToken == 0)
            status = B_BAD_HANDLER;
        else if (looper != nullptr && registry.TokenOf(looper) != looperToken)
            status = B_MISMATCHED_VALUES;
        else {
            fLooperToken = looperToken;
            fHandlerToken = handlerToken;
        }
    } else if (looper != nullptr) {
        fLooperToken = registry.TokenOf(looper);
        if (fLooperToken == 0)
            status = B_BAD_VALUE;
    } else {
        status = B_BAD_VALUE;
    }
    if (result != nullptr)
        *result = status;
}

bool BMessenger::IsValid() const
{
    return fLooperToken != 0 && LooperRegistry::Get().LockOf(fLooperToken) != nullptr;
}

bool BMessenger::IsTargetLocal() const
{
    return IsValid();
}

BHandler* BMessenger::Target(BLooper** looper) const
{
    LooperRegistry& registry = LooperRegistry::Get();
    // The looper is stored before the early returns, so a caller can tell a vanished looper
    // (nullptr) from a preferred handler (looper set, result nullptr).
    BLooper* target = registry.LooperOf(fLooperToken);
    if (looper != nullptr)
        *looper = target;
    if (target == nullptr)
        return nullptr;
    if (fHandlerToken == 0)
        return nullptr; // the preferred handler: decided at dispatch
    return registry.HandlerOf(fHandlerToken, target);
}

bool BMessenger::LockTarget() const
{
    return LockTargetWithTimeout(B_INFINITE_TIMEOUT) == B_OK;
}

status_t BMessenger::LockTargetWithTimeout(bigtime_t timeout) const
{
    // The shared pointer keeps the lock object alive during the wait, even if the looper is
    // deleted meanwhile.
    std::shared_ptr<kit::LooperLock> lock = LooperRegistry::Get().LockOf(fLooperToken);
    if (lock == nullptr)
        return B_BAD_PORT_ID;
    return lock->Lock(timeout, B_BAD_PORT_ID);
}

status_t BMessenger::SendMessage(uint32 command, BHandler* replyTo) const
{
    BMessage message(command);
    return SendMessage(&message, replyTo);
}

status_t BMessenger::SendMessage(BMessage* message, BHandler* replyTo, bigtime_t timeout) const
{
    return SendMessage(message, kit::MessengerAccess::ReturnAddressFor(replyTo), timeout);
}

status_t BMessenger::SendMessage(BMessage* message, BMessenger replyTo, bigtime_t) const
{
    if (message == nullptr)
        return B_BAD_VALUE;
    // The caller keeps its message. Deliver takes over the copy and deletes it on failure, so it
    // must not be used or freed here afterwards.
    BMessage* copy = new BMessage(*message);
    kit::MessageAccess::PrepareForPost(copy, replyTo, false);
    return kit::MessengerAccess::Deliver(*this, copy);
}

status_t BMessenger::SendMessage(uint32 command, BMessage* reply) const
{
    BMessage message(command);
    return SendMessage(&message, reply);
}

status_t BMessenger::SendMessage(BMessage* message, BMessage* reply, bigtime_t, bigtime_t replyTimeout) const
{
    if (message == nullptr || reply == nullptr)
        return B_BAD_VALUE;
    LooperRegistry& registry = LooperRegistry::Get();
    // The reply would have to come from the thread that is about to wait for it, so this is
    // refused before anything is queued.
    if (registry.ThreadOf(fLooperToken) == find_thread(nullptr))
        return B_WOULD_BLOCK;

    auto port = std::make_shared<kit::ReplyPort>();
    // Removes the port on every way out, including a failed delivery or an exception during the
    // wait. The port is registered before the message is sent, because the reply may arrive before
    // Deliver has even returned.
    struct PortGuard
    {
        int64 token;
        ~PortGuard() { LooperRegistry::Get().RemovePort(token); }
    } guard {registry.AddPort(port)};

    BMessage* copy = new BMessage(*message);
    // The port's token takes the place of a looper token, so a reply travels through the same
    // Deliver path as other messages.
    kit::MessageAccess::PrepareForPost(copy, kit::MessengerAccess::Make(guard.token, 0), true);
    status_t status = kit::MessengerAccess::Deliver(*this, copy);
    if (status != B_OK)
        return status;

    // The predicate looks at the stored reply, so one that arrived before the wait began is not
    // missed. This lock is declared after the guard and therefore released before RemovePort runs.
    std::unique_lock lock(port->mutex);
    status = kit::WaitUntil(
        port->arrived, lock, kit::DeadlineAfter(replyTimeout), [&] { return port->reply != nullptr; });
    if (status == B_OK)
        *reply = *port->reply;
    return status;
}

status_t kit::MessengerAccess::Deliver(const BMessenger& target, BMessage* message)
{
    return LooperRegistry::Get().Deliver(target.fLooperToken, target.fHandlerToken, message);
}

BMessenger kit::MessengerAccess::ReturnAddressFor(const BHandler* replyTo)
{
    if (replyTo != nullptr)
        return BMessenger(replyTo);
    // Without an application the result is an invalid messenger, not an error.
    int64 application = LooperRegistry::Get().Application();
    return application != 0 ? Make(application, 0) : BMessenger();
}
