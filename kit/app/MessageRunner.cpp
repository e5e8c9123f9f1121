/*
 * Checks a runner's settings and leaves the timing and sending to the shared RunnerScheduler, with
 * which it shares one RunnerEntry. The constructors all go through _Init, which leaves fEntry null
 * when the arguments are bad, and the other methods test for that first. The setters fetch the
 * value they are not changing, validate the pair and then ask the scheduler for the change.
 */
#include <MessageRunner.h>

#include "MessengerPrivate.h"
#include "RunnerScheduler.h"

#include <Message.h>

using kit::RunnerScheduler;

namespace {

// A single delivery may be due at once, but a repeating one needs a positive interval or it would
// always be due. Interval 0 passes with count 1 and fails with -1 or 2.
bool ValidSettings(bigtime_t interval, int32 count)
{
    if (count == 0 || count < -1)
        return false;
    return count == 1 ? interval >= 0 : interval > 0;
}

} // namespace

BMessageRunner::BMessageRunner(BMessenger target, const BMessage* message, bigtime_t interval, int32 count)
{
    _Init(target, message, interval, count, BMessenger(), false);
}

BMessageRunner::BMessageRunner(BMessenger target, const BMessage& message, bigtime_t interval, int32 count)
{
    _Init(target, &message, interval, count, BMessenger(), false);
}

BMessageRunner::BMessageRunner(
    BMessenger target, const BMessage* message, bigtime_t interval, int32 count, BMessenger replyTo)
{
    _Init(target, message, interval, count, replyTo, true);
}

void BMessageRunner::_Init(BMessenger target, const BMessage* message, bigtime_t interval, int32 count,
    BMessenger replyTo, bool hasReplyTo)
{
    if (message == nullptr || !ValidSettings(interval, count)) {
        fInitStatus = B_BAD_VALUE;
        return;
    }
    fEntry = std::make_shared<kit::RunnerEntry>();
    fEntry->target = target;
    fEntry->message = *message;
    // The flag keeps an explicit but invalid replyTo apart from none given; only the latter falls
    // back to the application.
    fEntry->replyTo = hasReplyTo ? replyTo : kit::MessengerAccess::ReturnAddressFor(nullptr);
    // The entry must be complete by now, because the timer thread may read it as soon as it is
    // scheduled.
    RunnerScheduler::Get().Schedule(fEntry, interval, count);
    fInitStatus = B_OK;
}

BMessageRunner::~BMessageRunner()
{
    if (fEntry != nullptr)
        RunnerScheduler::Get().Cancel(fEntry);
}

status_t BMessageRunner::SetInterval(bigtime_t interval)
{
    if (fEntry == nullptr)
        return B_BAD_VALUE;
    int32 count;
    RunnerScheduler::Get().Info(fEntry, nullptr, &count);
    if (!ValidSettings(interval, count))
        return B_BAD_VALUE;
    // The runner can finish between Info and this call, so Change tests the count again under its
    // lock.
    return RunnerScheduler::Get().Change(fEntry, &interval, nullptr);
}

status_t BMessageRunner::SetCount(int32 count)
{
    if (fEntry == nullptr)
        return B_BAD_VALUE;
    bigtime_t interval;
    RunnerScheduler::Get().Info(fEntry, &interval, nullptr);
    if (!ValidSettings(interval, count))
        return B_BAD_VALUE;
    // The check above saw only the new count, so it is Change that refuses a finished runner.
    return RunnerScheduler::Get().Change(fEntry, nullptr, &count);
}

status_t BMessageRunner::GetInfo(bigtime_t* interval, int32* count) const
{
    if (fEntry == nullptr)
        return B_BAD_VALUE;
    RunnerScheduler::Get().Info(fEntry, interval, count);
    return B_OK;
}
