// BMessageFilter: looks at a message before it is dispatched and may drop or redirect it.
#pragma once

#include <SupportDefs.h>

class BHandler;
class BLooper;
class BMessage;
class BMessageFilter;

enum filter_result {
    B_SKIP_MESSAGE, // drop the message
    B_DISPATCH_MESSAGE, // go on (to the next filter, then to the target)
};

enum message_delivery {
    B_ANY_DELIVERY,
    B_DROPPED_DELIVERY, // only messages that were dropped (BMessage::WasDropped)
    B_PROGRAMMED_DELIVERY, // only messages that were not
};

enum message_source {
    B_ANY_SOURCE,
    B_REMOTE_SOURCE, // only messages from another process
    B_LOCAL_SOURCE, // only messages from this one
};

// The function form of a filter: same contract as BMessageFilter::Filter.
typedef filter_result (*filter_hook)(BMessage* message, BHandler** target, BMessageFilter* filter);

// A filter applies to the messages that match its command (or all of them), its delivery and
// its source; for those, the looper's thread calls Filter() with the looper locked, before
// DispatchMessage. Filter may change *target to another handler of the same looper (the
// message then goes there; that handler's own filters also apply) or return B_SKIP_MESSAGE.
// A looper's common filters run first, then the target handler's filters, in the order added.
// The handler or looper a filter is added to owns it and deletes it.
class BMessageFilter
{
public:
    explicit BMessageFilter(uint32 command, filter_hook hook = nullptr);
    BMessageFilter(message_delivery delivery, message_source source, filter_hook hook = nullptr);
    BMessageFilter(
        message_delivery delivery, message_source source, uint32 command, filter_hook hook = nullptr);
    BMessageFilter(const BMessageFilter& other);
    BMessageFilter& operator=(const BMessageFilter& other) = delete;
    virtual ~BMessageFilter();

    // Default: the hook's result, or B_DISPATCH_MESSAGE when there is none.
    virtual filter_result Filter(BMessage* message, BHandler** target);

    // True when the filter applies to `message` (command, delivery and source).
    bool Matches(const BMessage* message) const;

    message_delivery MessageDelivery() const { return fDelivery; }
    message_source MessageSource() const { return fSource; }
    uint32 Command() const { return fCommand; }
    bool FiltersAnyCommand() const { return fAnyCommand; }
    filter_hook FilterFunction() const { return fHook; }
    // The looper of the handler the filter is attached to, or nullptr.
    BLooper* Looper() const;

private:
    friend class BHandler;
    friend class BLooper;

    uint32 fCommand = 0;
    bool fAnyCommand;
    message_delivery fDelivery = B_ANY_DELIVERY;
    message_source fSource = B_ANY_SOURCE;
    filter_hook fHook;
    BHandler* fOwner = nullptr;
};
