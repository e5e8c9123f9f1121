// Kit-internal access to a message's delivery information, for loopers, messengers and the
// display server (which marks drops).
#pragma once

#include <Message.h>

namespace kit {

class MessageAccess
{
public:
    // Prepares a copy that is about to be posted: clears what belonged to an earlier delivery
    // (delivered, reply state) and sets the return address (an invalid messenger for none).
    // `sourceWaiting` marks the copy of a synchronous send.
    static void PrepareForPost(BMessage* copy, const BMessenger& returnAddress, bool sourceWaiting);
    static void MarkDelivered(BMessage* message) { message->fWasDelivered = true; }
    static void MarkReply(BMessage* message) { message->fIsReply = true; }
    // For the display server: the message arrives as a drop at `dropPoint` (screen
    // coordinates), the pointer `offset` inside the dragged image.
    static void SetDropInfo(BMessage* message, BPoint dropPoint, BPoint offset);
    static void SetSourceRemote(BMessage* message, bool remote) { message->fSourceRemote = remote; }
};

} // namespace kit
