// BMessageRunner: sends a message to a target after a delay, once or repeatedly.
#pragma once

#include <Messenger.h>
#include <SupportDefs.h>

#include <memory>

class BMessage;

namespace kit {
struct RunnerEntry;
}

// A runner sends its own copy of `message` to `target` every `interval` microseconds, the
// first time one interval after it is made, `count` times in all (-1: until it is deleted).
// The kit's timer thread does the sending; each delivery is a post, so nothing waits for the
// target. Deleting the runner cancels what is left: no delivery happens once the destructor
// has returned. A runner whose target has gone stops.
class BMessageRunner
{
public:
    BMessageRunner(BMessenger target, const BMessage* message, bigtime_t interval, int32 count = -1);
    BMessageRunner(BMessenger target, const BMessage& message, bigtime_t interval, int32 count = -1);
    // Replies to the delivered messages go to `replyTo`.
    BMessageRunner(
        BMessenger target, const BMessage* message, bigtime_t interval, int32 count, BMessenger replyTo);
    ~BMessageRunner();

    BMessageRunner(const BMessageRunner&) = delete;
    BMessageRunner& operator=(const BMessageRunner&) = delete;

    // B_OK; B_BAD_VALUE for a nullptr message, a count of 0 or below -1, or an interval <= 0 for
    // a runner that sends more than once (a negative interval for one that sends once).
    status_t InitCheck() const { return fInitStatus; }

    // Changing the interval or the count restarts the wait: the next delivery comes one new
    // interval from now; `count` is what is left to send. B_BAD_VALUE as for InitCheck, or
    // when the runner failed to initialise or has finished.
    status_t SetInterval(bigtime_t interval);
    status_t SetCount(int32 count);
    // The current interval and the deliveries left (-1: unlimited, 0: finished).
    status_t GetInfo(bigtime_t* interval, int32* count) const;

private:
    void _Init(BMessenger target, const BMessage* message, bigtime_t interval, int32 count,
        BMessenger replyTo, bool hasReplyTo);

    std::shared_ptr<kit::RunnerEntry> fEntry;
    status_t fInitStatus = B_NO_INIT;
};
