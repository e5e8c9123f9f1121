// BLooper: posting from many threads, dispatch rules, locks, quitting, and the registry that
// makes a looper that has gone safe to reach.
#include "Recorder.h"

#include <AppDefs.h>
#include <CheckRecorder.h>
#include <Handler.h>
#include <Looper.h>
#include <Message.h>
#include <MessageFilter.h>
#include <Messenger.h>

#include "LooperWatch.h"

#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace {

// Drives BLooper from the outside: each test creates its own Recorder on the heap, posts to it
// before or after Run(), and checks what arrived, on which thread and under which lock. Messages
// go in through the looper or a BMessenger, pass the filters, and end at a handler or at the
// looper itself. A looper deletes itself when it quits, so the tests end it by a quit and
// afterwards reach it only through a messenger, a saved thread id or the flag its destructor sets.
TEST(Looper, PostingFromManyThreadsLosesAndReordersNothingPerSender)
{
    Recorder* looper = new Recorder;
    looper->Run();
    BMessenger messenger(looper);
    constexpr int kSenders = 8;
    constexpr int kEach = 500;
    std::vector<std::thread> senders;
    for (int s = 0; s < kSenders; s++) {
        // s is captured by value because the loop goes on changing it while the threads run; the
        // rest outlives the join and can be shared by reference.
        senders.emplace_back([&, s] {
            for (int i = 0; i < kEach; i++) {
                BMessage message('seq ');
                message.AddInt32("sender", s);
                message.AddInt32("index", i);
                // Half through the messenger, half straight to the looper.
                if (i % 2 == 0)
                    ASSERT_EQ(messenger.SendMessage(&message), B_OK);
                else
                    ASSERT_EQ(looper->PostMessage(&message), B_OK);
            }
        });
    }
    for (std::thread& t : senders)
        t.join();

    std::vector<BMessage> received = looper->WaitFor(kSenders * kEach);
    ASSERT_EQ(received.size(), size_t(kSenders * kEach));
    // The index expected next from each sender, 0 for one not seen yet. Senders may interleave
    // freely, but within one sender a lost, repeated or swapped message breaks the match: after
    // index 4 the entry is 5, so a second 4 or an early 6 fails. As even indexes go through the
    // messenger and odd ones to the looper, this also checks that both ways share one order.
    std::map<int32, int32> next;
    for (const BMessage& message : received) {
        int32 sender = -1, index = -1;
        ASSERT_EQ(message.FindInt32("sender", &sender), B_OK);
        ASSERT_EQ(message.FindInt32("index", &index), B_OK);
        EXPECT_EQ(index, next[sender]) << "sender " << sender;
        next[sender] = index + 1;
    }
    for (int s = 0; s < kSenders; s++)
        EXPECT_EQ(next[s], kEach);
    QuitLooper(looper);
}

TEST(Looper, PostingQueuesACopy)
{
    // The looper is started only after the original has been changed, so the message cannot have
    // been delivered before the change, and a queue that kept a reference would show 2.
    Recorder* looper = new Recorder;
    BMessage message('copy');
    message.AddInt32("v", 1);
    looper->PostMessage(&message);
    message.ReplaceInt32("v", 2); // after posting: must not change what is delivered
    looper->Run();
    std::vector<BMessage> received = looper->WaitFor(1);
    int32 v = 0;
    received[0].FindInt32("v", &v);
    EXPECT_EQ(v, 1);
    EXPECT_TRUE(received[0].WasDelivered());
    QuitLooper(looper);
}

TEST(Looper, DispatchesWithTheLooperLockedOnItsOwnThread)
{
    Recorder* looper = new Recorder;
    // Atomic because the looper's thread writes them and the test's thread reads them. The hook is
    // set before Run(), so the loop cannot call it half assigned.
    std::atomic<bool> locked {false};
    std::atomic<thread_id> dispatcher {0};
    looper->onMessage = [&](BMessage*) {
        locked = looper->IsLocked();
        dispatcher = find_thread(nullptr);
    };
    thread_id thread = looper->Run();
    EXPECT_GT(thread, 0);
    EXPECT_EQ(looper->Run(), B_ALREADY_RUNNING);
    looper->PostMessage('abcd');
    looper->WaitFor(1);
    EXPECT_TRUE(locked.load());
    EXPECT_EQ(dispatcher.load(), thread);
    EXPECT_EQ(BLooper::LooperForThread(thread), looper);
    QuitLooper(looper);
}

// A handler that records the codes it gets and can pass some on.
class CodeHandler : public BHandler
{
public:
    explicit CodeHandler(const char* name)
        : BHandler(name)
    {
    }
    // Ends each message here except 'pass', which the base class hands to the next handler in the
    // chain; in the test below that is the looper.
    void MessageReceived(BMessage* message) override
    {
        codes.push_back(message->what);
        if (message->what == 'pass')
            BHandler::MessageReceived(message);
    }
    std::vector<uint32> codes; // touched on the looper's thread only
};

// Sends the messages of one code to another handler.
class RedirectFilter : public BMessageFilter
{
public:
    RedirectFilter(uint32 command, BHandler* to)
        : BMessageFilter(command)
        , fTo(to)
    {
    }
    // Rewriting *target changes who receives the message, and the dispatch result lets it go on to
    // the new target. The handler is only borrowed and must outlive the filter's use.
    filter_result Filter(BMessage*, BHandler** target) override
    {
        *target = fTo;
        return B_DISPATCH_MESSAGE;
    }

private:
    BHandler* fTo;
};

// Queues everything before Run(), so the order of dispatch is fixed, then checks where each code
// ended: 'to a' at a; 'move', 'pass' and 'pref' at b; 'drop' nowhere; 'pass' again and 'last' at
// the looper.
TEST(Looper, TargetsHandlersFiltersAndTheChain)
{
    Recorder* looper = new Recorder;
    CodeHandler* a = new CodeHandler("a");
    CodeHandler* b = new CodeHandler("b");
    looper->AddHandler(a);
    looper->AddHandler(b);
    // The looper is a handler of its own at index 0, so a is 1 and b is 2.
    EXPECT_EQ(looper->CountHandlers(), 3);
    EXPECT_EQ(looper->HandlerAt(0), looper);
    EXPECT_EQ(a->NextHandler(), looper);
    EXPECT_EQ(looper->IndexOf(b), 2);

    // Filters: the common one drops 'drop'; a's filter sends 'move' to b.
    looper->AddCommonFilter(
        new BMessageFilter('drop', [](BMessage*, BHandler**, BMessageFilter*) { return B_SKIP_MESSAGE; }));
    a->AddFilter(new RedirectFilter('move', b));

    looper->PostMessage('to a', a);
    looper->PostMessage('drop', a);
    looper->PostMessage('move', a);
    looper->PostMessage('pass', b); // b passes it on to the looper
    looper->SetPreferredHandler(b);
    // A null handler means the preferred one, here b. The post of 'last' below names no handler at
    // all and goes to the looper itself, although b is still preferred.
    looper->PostMessage('pref', nullptr);
    // Made while a still belongs to the looper, so that it can be tried again after a has been
    // removed.
    BMessenger toA(a);
    looper->Run();
    looper->PostMessage('last');
    looper->WaitFor(2); // 'pass' and 'last' reach the looper itself

    // The lock keeps the loop from dispatching while the code lists are read, and a handler may be
    // removed only with the looper locked. 'last' was queued behind all the others, so the lists
    // are complete by now.
    ASSERT_TRUE(looper->Lock());
    EXPECT_EQ(a->codes, std::vector<uint32>({'to a'}));
    EXPECT_EQ(b->codes, std::vector<uint32>({'move', 'pass', 'pref'}));
    // A handler that has left the looper gets nothing more, and cannot be targeted.
    EXPECT_TRUE(looper->RemoveHandler(a));
    EXPECT_FALSE(looper->RemoveHandler(looper));
    EXPECT_EQ(a->Looper(), nullptr);
    {
        kit::CheckRecorder checks;
        EXPECT_EQ(looper->PostMessage('lost', a), B_MISMATCHED_VALUES);
        // The message text exists only in builds with checks; the error code above is returned in
        // either kind.
        if (kit::kChecksEnabled) {
            ASSERT_EQ(checks.Messages().size(), 1u);
            EXPECT_EQ(checks.Messages()[0],
                "BLooper::PostMessage: handler \"a\" is not a handler of looper \""
                    + std::string(kit::CheckName(looper->Name()))
                    + "\"; post to it through its own "
                      "looper or a BMessenger");
        }
    }
    looper->Unlock();
    EXPECT_EQ(toA.SendMessage('lost'), B_OK); // the looper is there; the handler is not
    looper->PostMessage('end ');
    // The count includes the two messages seen earlier: 'pass', 'last', 'end '. Had 'lost' fallen
    // back to the looper, it would be the third and 'end ' would not be last. It was queued ahead
    // of 'end ', so its fate is settled when a's list is read again.
    std::vector<BMessage> received = looper->WaitFor(3);
    EXPECT_EQ(received.back().what, uint32('end '));
    EXPECT_TRUE(a->codes == std::vector<uint32>({'to a'}));
    delete a;
    QuitLooper(looper); // the looper lets go of b; b is still ours to delete
    EXPECT_EQ(b->Looper(), nullptr);
    delete b;
}

TEST(Looper, LockTimesOutWhileAnotherThreadHoldsIt)
{
    Recorder* looper = new Recorder;
    looper->Run();
    BMessenger messenger(looper);
    ASSERT_TRUE(looper->Lock());
    ASSERT_TRUE(looper->Lock()); // recursive
    EXPECT_EQ(looper->CountLocks(), 2);
    EXPECT_EQ(looper->LockingThread(), find_thread(nullptr));
    // Joined before the unlocks, so the lock is held for the whole of both 2 ms waits. IsLocked()
    // asks about the calling thread, which is why it is false here while the test's thread holds
    // the lock.
    std::thread other([&] {
        EXPECT_EQ(looper->LockWithTimeout(2000), B_TIMED_OUT);
        EXPECT_EQ(messenger.LockTargetWithTimeout(2000), B_TIMED_OUT);
        EXPECT_FALSE(looper->IsLocked());
    });
    other.join();
    looper->Unlock();
    looper->Unlock();
    std::thread later([&] {
        // A lock taken through the messenger is the looper's own, so it is given back through the
        // looper.
        EXPECT_EQ(messenger.LockTargetWithTimeout(B_INFINITE_TIMEOUT), B_OK);
        looper->Unlock();
    });
    later.join();
    QuitLooper(looper);
}

TEST(Looper, AGoneLooperFailsToLockWithoutTouchingItsMemory)
{
    std::atomic<bool> deleted {false};
    Recorder* looper = new Recorder("gone", &deleted);
    looper->Run();
    BMessenger messenger(looper);
    EXPECT_TRUE(messenger.IsValid());
    // Read before the quit is posted, since the looper may be deleted at any moment after that.
    thread_id thread = looper->Thread();
    looper->PostMessage(B_QUIT_REQUESTED);
    ASSERT_EQ(wait_for_thread(thread, nullptr), B_OK);
    EXPECT_TRUE(deleted.load());

    EXPECT_FALSE(messenger.IsValid());
    EXPECT_FALSE(messenger.LockTarget());
    // A wait of up to 30 s is allowed, but the result must say that the looper has gone, not that
    // time ran out.
    EXPECT_EQ(messenger.LockTargetWithTimeout(30000000), B_BAD_PORT_ID);
    EXPECT_EQ(messenger.SendMessage('late'), B_BAD_PORT_ID);
    BLooper* target = nullptr;
    EXPECT_EQ(messenger.Target(&target), nullptr);
    EXPECT_EQ(target, nullptr);
}

TEST(Looper, WaitersForALooperThatQuitsFailSafely)
{
    // Threads blocked on the lock of a looper that quits meanwhile wake up and fail.
    std::atomic<bool> deleted {false};
    Recorder* looper = new Recorder("quitting", &deleted);
    looper->Run();
    BMessenger messenger(looper);
    // Held until Quit(), so no waiter can get the lock before the quit is ordered.
    ASSERT_TRUE(looper->Lock());
    std::atomic<int> waiting {0};
    // One slot per thread, so no lock is needed. B_ERROR is neither of the accepted results, so a
    // slot left unwritten fails the test.
    std::vector<status_t> results(4, B_ERROR);
    std::vector<std::thread> waiters;
    for (int i = 0; i < 4; i++) {
        waiters.emplace_back([&, i] {
            // Counted just before the call that blocks: a count of 4 means that all have started,
            // not that each is already asleep on the lock.
            waiting++;
            results[i] = messenger.LockTargetWithTimeout(B_INFINITE_TIMEOUT);
            // Only a waiter that got the lock may touch the looper, which cannot be deleted while
            // it is held. It must give the lock back so that the others and the looper's thread
            // can go on.
            if (results[i] == B_OK)
                looper->Unlock();
        });
    }
    while (waiting.load() < 4)
        std::this_thread::yield();
    looper->Quit(); // from another thread, locked: returns once the looper is gone
    EXPECT_TRUE(deleted.load());
    for (std::thread& t : waiters)
        t.join();
    // A waiter may get the lock between the quit order and the deletion (it then had the
    // looper as it was); every other one is told the looper has gone. None times out.
    for (status_t result : results)
        EXPECT_TRUE(result == B_OK || result == B_BAD_PORT_ID) << result;
    EXPECT_FALSE(messenger.LockTarget());
}

// Quit() must be called with the looper locked. However many of the 50 messages were handled
// before the call, the rest are still dispatched before it returns, so the count is exact.
TEST(Looper, QuitFromAnotherThreadWaitsForTheQueuedMessages)
{
    std::atomic<bool> deleted {false};
    Recorder* looper = new Recorder("queue first", &deleted);
    for (int i = 0; i < 50; i++)
        looper->PostMessage('work');
    std::vector<uint32> seen; // written on the looper's thread, read after it has ended
    looper->onMessage = [&seen](BMessage* m) { seen.push_back(m->what); };
    looper->Run();
    ASSERT_TRUE(looper->Lock());
    looper->Quit();
    EXPECT_TRUE(deleted.load());
    EXPECT_EQ(seen.size(), 50u);
}

TEST(Looper, QuitFromItsOwnThreadEndsTheLoopAfterTheDispatch)
{
    std::atomic<bool> deleted {false};
    std::atomic<bool> aliveAfterQuit {false};
    std::atomic<int> handled {0};
    Recorder* looper = new Recorder("self quit", &deleted);
    looper->onMessage = [&](BMessage* message) {
        handled++;
        if (message->what != 'quit')
            return;
        looper->Quit();
        // Quit returned; the looper stays whole until this dispatch is over.
        aliveAfterQuit = !deleted.load() && looper->IsLocked();
    };
    looper->PostMessage('quit');
    looper->PostMessage('left'); // queued behind: deleted with the looper, never handled
    // The looper may have deleted itself before Run() returns here, so the thread id is taken from
    // the result and not asked of the looper.
    thread_id thread = looper->Run();
    ASSERT_EQ(wait_for_thread(thread, nullptr), B_OK);
    EXPECT_TRUE(deleted.load());
    EXPECT_TRUE(aliveAfterQuit.load());
    EXPECT_EQ(handled.load(), 1);
}

// With no loop to end, Quit() deletes the looper at once on the calling thread, along with the
// message still in its queue.
TEST(Looper, QuitOnALooperThatNeverRanDeletesIt)
{
    std::atomic<bool> deleted {false};
    Recorder* looper = new Recorder("never ran", &deleted);
    looper->PostMessage('left');
    BMessenger messenger(looper);
    looper->Lock();
    looper->Quit();
    EXPECT_TRUE(deleted.load());
    EXPECT_FALSE(messenger.IsValid());
}

TEST(Looper, QuitRequestedCanRefuse)
{
    class Stubborn : public Recorder
    {
    public:
        // Asked by the loop when B_QUIT_REQUESTED arrives; false leaves it running.
        bool QuitRequested() override { return allow; }
        bool allow = false;
    };
    Stubborn* looper = new Stubborn;
    BMessenger messenger(looper);
    thread_id thread = looper->Run();
    looper->PostMessage(B_QUIT_REQUESTED);
    looper->PostMessage('ping');
    looper->WaitFor(1); // the refusal did not stop the loop
    EXPECT_TRUE(messenger.IsValid());
    ASSERT_TRUE(messenger.LockTarget());
    // Changed under the looper's lock because the looper's thread reads this plain bool while
    // dispatching.
    looper->allow = true;
    looper->Unlock();
    messenger.SendMessage(B_QUIT_REQUESTED);
    EXPECT_EQ(wait_for_thread(thread, nullptr), B_OK);
    EXPECT_FALSE(messenger.IsValid());
}

TEST(Looper, KillFreesAThreadBlockedOnALooperLock)
{
    Recorder* looper = new Recorder;
    looper->Run();
    ASSERT_TRUE(looper->Lock());
    std::atomic<bool> reached {false};
    std::atomic<bool> lockedIt {false};
    struct Args
    {
        BLooper* looper;
        std::atomic<bool>* reached;
        std::atomic<bool>* lockedIt;
    } args {looper, &reached, &lockedIt};
    thread_id victim = spawn_thread(
        [](void* data) -> int32 {
            auto* a = static_cast<Args*>(data);
            // Set before the attempt to lock, so the kill may come before or during the wait. In
            // both cases the lock stays with the test's thread, and lockedIt must remain false.
            a->reached->store(true);
            if (a->looper->Lock())
                a->lockedIt->store(true);
            return 0;
        },
        "victim", B_NORMAL_PRIORITY, &args);
    resume_thread(victim);
    while (!reached.load())
        std::this_thread::yield();
    EXPECT_EQ(kill_thread(victim), B_OK);
    EXPECT_FALSE(lockedIt.load());
    EXPECT_EQ(looper->LockingThread(), find_thread(nullptr));
    EXPECT_EQ(looper->CountLocks(), 1);
    looper->Unlock();

    // A thread killed while it holds the looper's lock leaves it free, and the looper works on.
    thread_id holder = spawn_thread(
        [](void* data) -> int32 {
            auto* a = static_cast<Args*>(data);
            a->looper->Lock();
            a->looper->Lock();
            // The flag is used the other way round here: still true from the victim, it turns
            // false once the lock is held twice. The kill must therefore undo both levels, not
            // just one.
            a->reached->store(false);
            // Only the kill ends this loop; the lock is never given back by the thread itself.
            for (;;)
                thread_cancellation_point();
        },
        "holder", B_NORMAL_PRIORITY, &args);
    resume_thread(holder);
    while (reached.load())
        std::this_thread::yield();
    EXPECT_EQ(kill_thread(holder), B_OK);
    EXPECT_EQ(looper->LockingThread(), -1);
    looper->PostMessage('work');
    looper->WaitFor(1);
    QuitLooper(looper);
}

TEST(Looper, WaitForIdleSeesChainsOfPostsThrough)
{
    // a posts to b, b posts to c: when the loopers are idle, all three have handled theirs.
    Recorder* a = new Recorder("a");
    Recorder* b = new Recorder("b");
    Recorder* c = new Recorder("c");
    std::atomic<int> handled {0};
    // Taken while the loopers live: after b has quit, its pointer can no longer be used to make a
    // messenger for the last check.
    BMessenger toB(b), toC(c);
    a->onMessage = [&](BMessage*) {
        // While a sleeps, b and c have nothing queued though more is on its way, so a wait that
        // looked at them alone would return too early.
        snooze(1000);
        toB.SendMessage('next');
        handled++;
    };
    b->onMessage = [&](BMessage*) {
        toC.SendMessage('next');
        handled++;
    };
    c->onMessage = [&](BMessage*) { handled++; };
    a->Run();
    b->Run();
    c->Run();
    for (int i = 0; i < 5; i++)
        a->PostMessage('go  ');
    ASSERT_EQ(kit::WaitForLoopersIdle(60000000), B_OK);
    // Five posts, each handled once by a, b and c: 5 * 3 = 15.
    EXPECT_EQ(handled.load(), 15);

    std::vector<BMessenger> live = kit::LiveLoopers();
    EXPECT_NE(std::find(live.begin(), live.end(), BMessenger(b)), live.end());
    QuitLooper(a);
    QuitLooper(b);
    QuitLooper(c);
    live = kit::LiveLoopers();
    EXPECT_EQ(std::find(live.begin(), live.end(), toB), live.end());
}

TEST(Looper, WaitForIdleTimesOutWhileALooperIsBusy)
{
    Recorder* looper = new Recorder;
    std::atomic<bool> release {false};
    std::atomic<bool> started {false};
    looper->onMessage = [&](BMessage*) {
        started = true;
        while (!release.load())
            snooze(100);
    };
    looper->Run();
    looper->PostMessage('busy');
    // Waits until the looper is inside the dispatch, so the 1 ms wait below meets a handler at
    // work and must time out.
    while (!started.load())
        std::this_thread::yield();
    EXPECT_EQ(kit::WaitForLoopersIdle(1000), B_TIMED_OUT);
    // Lets the handler return; without it neither the second wait nor the quit could succeed.
    release = true;
    EXPECT_EQ(kit::WaitForLoopersIdle(60000000), B_OK);
    QuitLooper(looper);
}

} // namespace
