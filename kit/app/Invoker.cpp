/*
 * Owns one message and keeps a messenger to its target; Invoke passes the message and the reply
 * handler to the messenger's SendMessage.
 */
#include <Invoker.h>

#include <Message.h>

BInvoker::BInvoker() = default;

BInvoker::BInvoker(BMessage* message, const BHandler* handler, const BLooper* looper)
    : fMessage(message)
{
    // During construction this runs BInvoker's own SetTarget, not an override, and its status is
    // dropped.
    SetTarget(handler, looper);
}

BInvoker::BInvoker(BMessage* message, BMessenger target)
    : fMessage(message)
    , fMessenger(target)
{
}

BInvoker::~BInvoker()
{
    delete fMessage;
}

status_t BInvoker::SetMessage(BMessage* message)
{
    // Setting the message already held must not delete it.
    if (message != fMessage) {
        delete fMessage;
        fMessage = message;
    }
    return B_OK;
}

uint32 BInvoker::Command() const
{
    return fMessage != nullptr ? fMessage->what : 0;
}

status_t BInvoker::SetTarget(const BHandler* handler, const BLooper* looper)
{
    status_t status = B_OK;
    if (handler == nullptr && looper == nullptr) {
        fMessenger = BMessenger();
        return B_OK;
    }
    // The old target is replaced even when the status reports an error.
    fMessenger = BMessenger(handler, looper, &status);
    return status;
}

status_t BInvoker::SetTarget(BMessenger messenger)
{
    fMessenger = messenger;
    return B_OK;
}

status_t BInvoker::SetHandlerForReply(BHandler* handler)
{
    fReplyTo = handler;
    return B_OK;
}

status_t BInvoker::Invoke(BMessage* message)
{
    BMessage* sent = message != nullptr ? message : fMessage;
    if (sent == nullptr)
        return B_BAD_VALUE;
    return fMessenger.SendMessage(sent, fReplyTo);
}
