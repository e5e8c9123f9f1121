// Kit-internal access to a messenger's tokens, and delivery to a token.
#pragma once

#include <Messenger.h>

class BHandler;

namespace kit {

class MessengerAccess
{
public:
    static BMessenger Make(int64 looperToken, int64 handlerToken)
    {
        BMessenger messenger;
        messenger.fLooperToken = looperToken;
        messenger.fHandlerToken = handlerToken;
        return messenger;
    }
    static int64 LooperToken(const BMessenger& messenger) { return messenger.fLooperToken; }
    static int64 HandlerToken(const BMessenger& messenger) { return messenger.fHandlerToken; }

    // Queues `message` (which it takes over, and deletes on failure) at the target.
    static status_t Deliver(const BMessenger& target, BMessage* message);
    // Where replies go when no handler is named: `replyTo`, else the application (an invalid
    // messenger when there is none).
    static BMessenger ReturnAddressFor(const BHandler* replyTo);
};

} // namespace kit
