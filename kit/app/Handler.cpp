/*
 * Gives a handler its registry token, name, filters and next-handler link, and lets a thread lock
 * whatever the handler is attached to. The constructor registers the token and the destructor
 * takes it out again. Unhandled messages walk the chain one link at a time through
 * MessageReceived. Locking tries the looper first and the lock owner second, and UnlockLooper
 * chooses in the same order.
 */
#include <Handler.h>

#include "LooperRegistry.h"

#include <Check.h>
#include <Looper.h>
#include <Message.h>
#include <MessageFilter.h>

#include <algorithm>

using kit::LooperRegistry;

BHandler::BHandler(const char* name)
    : fToken(LooperRegistry::Get().NewToken())
{
    SetName(name);
    LooperRegistry::Get().AddHandler(fToken, this);
}

BHandler::~BHandler()
{
    if (BLooper* looper = Looper(); looper != nullptr && looper != this)
        looper->RemoveHandler(this);
    LooperRegistry::Get().RemoveHandler(fToken);
    for (BMessageFilter* filter : fFilters)
        delete filter;
}

void BHandler::MessageReceived(BMessage* message)
{
    if (fNextHandler != nullptr)
        fNextHandler->MessageReceived(message);
}

const char* BHandler::Name() const
{
    return fHasName ? fName.c_str() : nullptr;
}

void BHandler::SetName(const char* name)
{
    // Keeps a missing name apart from an empty one: after nullptr, Name() returns nullptr, and
    // after "" it returns "".
    fHasName = name != nullptr;
    fName = name != nullptr ? name : "";
}

void BHandler::SetNextHandler(BHandler* handler)
{
    if (handler == this)
        return;
    if (!KIT_CHECK(handler == nullptr || handler->Looper() == Looper(),
            "BHandler::SetNextHandler: \"%s\" and its next handler \"%s\" belong to different loopers",
            kit::CheckName(Name()), kit::CheckName(handler->Name())))
        return;
    fNextHandler = handler;
}

bool BHandler::LockLooper()
{
    return LockLooperWithTimeout(B_INFINITE_TIMEOUT) == B_OK;
}

status_t BHandler::LockLooperWithTimeout(bigtime_t timeout)
{
    if (BLooper* looper = Looper(); looper != nullptr) {
        // The registry finds the looper by address without touching it, so a looper that has
        // been deleted meanwhile is simply not found.
        std::shared_ptr<kit::LooperLock> lock = LooperRegistry::Get().LockOf(looper);
        if (lock == nullptr)
            return B_BAD_VALUE;
        status_t status = lock->Lock(timeout, B_BAD_VALUE);
        if (status != B_OK)
            return status;
        // The handler may have moved to another looper, or to none, while this thread waited. The
        // lock just won would then guard the wrong looper, so it is given back.
        if (Looper() != looper) {
            lock->locker.Unlock();
            return B_MISMATCHED_VALUES;
        }
        return B_OK;
    }
    if (kit::LockOwner* owner = GetLockOwner(); owner != nullptr)
        return owner->LockOwnerWithTimeout(timeout);
    return B_BAD_VALUE;
}

void BHandler::UnlockLooper()
{
    if (BLooper* looper = Looper(); looper != nullptr)
        looper->Unlock();
    else if (kit::LockOwner* owner = GetLockOwner(); owner != nullptr)
        owner->UnlockOwner();
}

void BHandler::AddFilter(BMessageFilter* filter)
{
    // The owner mark turns away a filter that is already in a list, so no destructor deletes it
    // twice; a filter turned away stays with the caller.
    if (filter == nullptr || filter->fOwner != nullptr)
        return;
    filter->fOwner = this;
    fFilters.push_back(filter);
}

bool BHandler::RemoveFilter(BMessageFilter* filter)
{
    auto it = std::find(fFilters.begin(), fFilters.end(), filter);
    if (it == fFilters.end())
        return false;
    fFilters.erase(it);
    filter->fOwner = nullptr;
    return true;
}
