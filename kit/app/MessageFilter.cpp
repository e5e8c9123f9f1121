/*
 * Decides whether a filter applies to a message, by testing the command, delivery and source given
 * at construction, and passes the message to the optional hook.
 */
#include <MessageFilter.h>

#include <Handler.h>
#include <Message.h>

BMessageFilter::BMessageFilter(uint32 command, filter_hook hook)
    : fCommand(command)
    , fAnyCommand(false)
    , fHook(hook)
{
}

// fCommand keeps its default of 0 here; Matches does not look at it while fAnyCommand is set.
BMessageFilter::BMessageFilter(message_delivery delivery, message_source source, filter_hook hook)
    : fAnyCommand(true)
    , fDelivery(delivery)
    , fSource(source)
    , fHook(hook)
{
}

BMessageFilter::BMessageFilter(
    message_delivery delivery, message_source source, uint32 command, filter_hook hook)
    : fCommand(command)
    , fAnyCommand(false)
    , fDelivery(delivery)
    , fSource(source)
    , fHook(hook)
{
}

// fOwner is not copied, so the copy starts unattached and its Looper() returns nullptr.
BMessageFilter::BMessageFilter(const BMessageFilter& other)
    : fCommand(other.fCommand)
    , fAnyCommand(other.fAnyCommand)
    , fDelivery(other.fDelivery)
    , fSource(other.fSource)
    , fHook(other.fHook)
{
}

BMessageFilter::~BMessageFilter() = default;

filter_result BMessageFilter::Filter(BMessage* message, BHandler** target)
{
    return fHook != nullptr ? fHook(message, target, this) : B_DISPATCH_MESSAGE;
}

bool BMessageFilter::Matches(const BMessage* message) const
{
    if (!fAnyCommand && message->what != fCommand)
        return false;
    // Only a contradiction rejects, so B_ANY_DELIVERY passes both halves. The source test below
    // works the same way.
    if ((fDelivery == B_DROPPED_DELIVERY && !message->WasDropped())
        || (fDelivery == B_PROGRAMMED_DELIVERY && message->WasDropped()))
        return false;
    if ((fSource == B_REMOTE_SOURCE && !message->IsSourceRemote())
        || (fSource == B_LOCAL_SOURCE && message->IsSourceRemote()))
        return false;
    return true;
}

BLooper* BMessageFilter::Looper() const
{
    return fOwner != nullptr ? fOwner->Looper() : nullptr;
}
