// BMessageRunner: delivery after the delay, counts, and nothing after deletion.
#include "Recorder.h"

#include <Message.h>
#include <MessageRunner.h>
#include <Messenger.h>

#include <gtest/gtest.h>

#include <memory>

namespace {

constexpr bigtime_t kInterval = 2000;

// Waits until `looper` has handled everything posted to it so far, by posting a marker and
// waiting for it; returns how many runner messages ('tick') it had handled by then.
size_t TicksSoFar(Recorder* looper)
{
    size_t before = looper->Messages().size();
    looper->PostMessage('mark');
    std::vector<BMessage> all = looper->WaitFor(before + 1);
    size_t ticks = 0;
    for (size_t i = 0; i < all.size(); i++) {
        if (all[i].what == 'mark' && i >= before)
            break;
        ticks += all[i].what == 'tick' ? 1 : 0;
    }
    return ticks;
}

TEST(MessageRunner, DeliversOnceAfterItsDelay)
{
    Recorder* looper = new Recorder;
    looper->Run();
    BMessage tick('tick');
    tick.AddInt32("payload", 5);
    bigtime_t start = system_time();
    BMessageRunner runner(BMessenger(looper), &tick, kInterval, 1);
    tick.ReplaceInt32("payload", 6); // the runner keeps its own copy
    ASSERT_EQ(runner.InitCheck(), B_OK);
    std::vector<BMessage> got = looper->WaitFor(1);
    EXPECT_GE(system_time() - start, kInterval);
    EXPECT_EQ(got[0].what, uint32('tick'));
    int32 payload = 0;
    got[0].FindInt32("payload", &payload);
    EXPECT_EQ(payload, 5);

    // Several intervals later there is still exactly one.
    snooze(kInterval * 5);
    EXPECT_EQ(TicksSoFar(looper), 1u);
    int32 count = -2;
    EXPECT_EQ(runner.GetInfo(nullptr, &count), B_OK);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(runner.SetCount(3), B_BAD_VALUE); // finished
    QuitLooper(looper);
}

TEST(MessageRunner, RepeatsCountTimes)
{
    Recorder* looper = new Recorder;
    looper->Run();
    BMessage tick('tick');
    BMessageRunner runner(BMessenger(looper), &tick, kInterval, 3);
    looper->WaitFor(3);
    snooze(kInterval * 5);
    EXPECT_EQ(TicksSoFar(looper), 3u);
    QuitLooper(looper);
}

TEST(MessageRunner, NothingArrivesAfterItIsDeleted)
{
    Recorder* looper = new Recorder;
    looper->Run();
    BMessage tick('tick');
    auto runner = std::make_unique<BMessageRunner>(BMessenger(looper), &tick, kInterval / 4);
    looper->WaitFor(3);
    runner.reset();
    // Whatever was posted before the destructor returned is in the queue ahead of this marker.
    size_t atDeletion = TicksSoFar(looper);
    snooze(kInterval * 5);
    EXPECT_EQ(TicksSoFar(looper), atDeletion);
    QuitLooper(looper);
}

TEST(MessageRunner, StopsWhenItsTargetHasGone)
{
    Recorder* looper = new Recorder;
    looper->Run();
    BMessenger target(looper);
    BMessage tick('tick');
    BMessageRunner runner(target, &tick, kInterval / 4);
    looper->WaitFor(1);
    QuitLooper(looper);
    int32 count = -1;
    while (runner.GetInfo(nullptr, &count) == B_OK && count != 0)
        snooze(kInterval);
    EXPECT_EQ(count, 0);
}

TEST(MessageRunner, RejectsBadSettings)
{
    BMessage tick('tick');
    struct Case
    {
        const BMessage* message;
        bigtime_t interval;
        int32 count;
        status_t expected;
    };
    const Case cases[] = {
        {nullptr, 1000, 1, B_BAD_VALUE},
        {&tick, 1000, 0, B_BAD_VALUE},
        {&tick, 1000, -2, B_BAD_VALUE},
        {&tick, 0, -1, B_BAD_VALUE},
        {&tick, -5, 1, B_BAD_VALUE},
        {&tick, 0, 1, B_OK},
    };
    for (const Case& c : cases) {
        BMessageRunner runner(BMessenger(), c.message, c.interval, c.count);
        EXPECT_EQ(runner.InitCheck(), c.expected) << c.interval << " " << c.count;
    }
    BMessageRunner runner(BMessenger(), &tick, 1000000, 5);
    EXPECT_EQ(runner.SetInterval(0), B_BAD_VALUE);
    EXPECT_EQ(runner.SetInterval(2000000), B_OK);
    EXPECT_EQ(runner.SetCount(2), B_OK);
    bigtime_t interval = 0;
    int32 count = 0;
    runner.GetInfo(&interval, &count);
    EXPECT_EQ(interval, 2000000);
    EXPECT_EQ(count, 2);
}

} // namespace
