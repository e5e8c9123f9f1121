// Kit threads: start, exit values, waiting, and the contract of kill_thread.
#include <Autolock.h>
#include <Locker.h>
#include <OS.h>

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

namespace {

// Spawns a kit thread that runs `body`; the body is owned by the heap object it gets.
thread_id Spawn(std::function<int32()> body, const char* name = "test thread")
{
    // The body moves to the heap because the new thread gets only a pointer and may run long after
    // Spawn() has returned.
    auto* owned = new std::function<int32()>(std::move(body));
    return spawn_thread(
        [](void* data) -> int32 {
            // Ownership is taken before the body runs, so it is freed on a normal return and also
            // when exit_thread or kill_thread unwinds the stack. A thread made here must therefore
            // get to run.
            std::unique_ptr<std::function<int32()>> fn(static_cast<std::function<int32()>*>(data));
            return (*fn)();
        },
        name, B_NORMAL_PRIORITY, owned);
}

// A one-shot signal between threads, so no test sleeps to synchronise.
class Signal
{
public:
    // The flag stays set, so a Wait() that comes later returns at once. Notifying under the mutex
    // keeps a waiter from leaving Wait() while notify_all is still at work.
    void Set()
    {
        std::lock_guard lock(fMutex);
        fSet = true;
        fChanged.notify_all();
    }
    void Wait()
    {
        std::unique_lock lock(fMutex);
        // The predicate covers both a Set() that came first and a wakeup without cause.
        fChanged.wait(lock, [this] { return fSet; });
    }

private:
    std::mutex fMutex;
    std::condition_variable fChanged;
    bool fSet = false;
};

// Sets a flag when destroyed: shows that a killed thread's stack unwound.
struct Sentinel
{
    // Atomic, because the destructor runs on the victim's thread and the test reads the flag from
    // its own.
    std::atomic<bool>* destroyed;
    ~Sentinel() { destroyed->store(true); }
};

TEST(Thread, StartsOnResumeAndReturnsItsExitValue)
{
    std::atomic<int> runs {0};
    Signal release;
    // The body waits for release so that the thread is surely still alive when the second
    // resume_thread is tried. Otherwise it might have ended already and the error could be another
    // one.
    thread_id id = Spawn([&] {
        runs++;
        release.Wait();
        return int32(42);
    });
    ASSERT_GT(id, 0);
    EXPECT_EQ(resume_thread(id), B_OK);
    EXPECT_EQ(resume_thread(id), B_BAD_THREAD_STATE);
    release.Set();
    status_t exitValue = 0;
    EXPECT_EQ(wait_for_thread(id, &exitValue), B_OK);
    EXPECT_EQ(exitValue, 42);
    EXPECT_EQ(runs.load(), 1);
    // Once waited for, the id is gone.
    EXPECT_EQ(wait_for_thread(id, &exitValue), B_BAD_THREAD_ID);
    EXPECT_EQ(kill_thread(id), B_BAD_THREAD_ID);
    EXPECT_EQ(resume_thread(id), B_BAD_THREAD_ID);
}

TEST(Thread, SpawnRejectsMissingFunction)
{
    // The other arguments are acceptable, so the refusal can only be due to the null function.
    EXPECT_EQ(spawn_thread(nullptr, "x", B_NORMAL_PRIORITY, nullptr), B_BAD_VALUE);
}

TEST(Thread, WaitResumesASuspendedThread)
{
    // Spawned threads start suspended. There is no resume_thread here on purpose: without the
    // implied resume the wait would never end.
    thread_id id = Spawn([] { return int32(7); });
    status_t exitValue = 0;
    EXPECT_EQ(wait_for_thread(id, &exitValue), B_OK);
    EXPECT_EQ(exitValue, 7);
}

TEST(Thread, WaitingForItselfWouldBlock)
{
    status_t inner = B_OK;
    thread_id id = Spawn([&] {
        // With nullptr, find_thread gives the caller's own id. The thread would wait for its own
        // end, so the call has to refuse.
        inner = wait_for_thread(find_thread(nullptr), nullptr);
        return int32(0);
    });
    ASSERT_EQ(wait_for_thread(id, nullptr), B_OK);
    EXPECT_EQ(inner, B_WOULD_BLOCK);
}

TEST(Thread, ExitThreadUnwindsAndSetsTheExitValue)
{
    std::atomic<bool> destroyed {false};
    std::atomic<bool> ranPastExit {false};
    thread_id id = Spawn([&]() -> int32 {
        // The sentinel must exist before exit_thread is called: its destructor is the proof that
        // the stack was unwound and not just dropped.
        Sentinel sentinel {&destroyed};
        exit_thread(-5);
        ranPastExit = true;
        return 0;
    });
    status_t exitValue = 0;
    ASSERT_EQ(wait_for_thread(id, &exitValue), B_OK);
    // A negative exit value arrives through the pointer and is not mixed up with the status that
    // wait_for_thread returns.
    EXPECT_EQ(exitValue, -5);
    EXPECT_TRUE(destroyed.load());
    EXPECT_FALSE(ranPastExit.load());
}

TEST(Thread, IdsAndNames)
{
    thread_id main = find_thread(nullptr);
    EXPECT_GT(main, 0);
    EXPECT_EQ(find_thread(nullptr), main);

    Signal started, release;
    std::atomic<thread_id> seenInside {0};
    thread_id id = Spawn(
        [&] {
            seenInside = find_thread(nullptr);
            started.Set();
            release.Wait();
            return int32(0);
        },
        "a rather long name for a kit thread");
    resume_thread(id);
    // The thread stores its id before it signals, so the value is certain to be there after this
    // wait. It then stays blocked on release, which keeps the id valid for the queries below.
    started.Wait();
    EXPECT_EQ(seenInside.load(), id);
    EXPECT_NE(id, main);

    thread_info info;
    ASSERT_EQ(get_thread_info(id, &info), B_OK);
    // The name has 35 characters and is cut to 31, which leaves room for the terminating zero in a
    // field of 32.
    EXPECT_EQ(std::string(info.name), std::string("a rather long name for a kit thread").substr(0, 31));
    EXPECT_EQ(info.priority, B_NORMAL_PRIORITY);
    // The return value is the priority before the change, not the new one.
    EXPECT_EQ(set_thread_priority(id, B_REAL_TIME_DISPLAY_PRIORITY), B_NORMAL_PRIORITY);
    EXPECT_EQ(rename_thread(id, "Drawer-test-ids"), B_OK);
    EXPECT_EQ(find_thread("Drawer-test-ids"), id);
    EXPECT_EQ(find_thread("no thread has this name"), B_NAME_NOT_FOUND);

    release.Set();
    EXPECT_EQ(wait_for_thread(id, nullptr), B_OK);
    EXPECT_EQ(get_thread_info(id, &info), B_BAD_THREAD_ID);
}

TEST(Thread, KilledBeforeResumeNeverRuns)
{
    // The argument is the caller's: the thread that never runs cannot free it.
    std::atomic<bool> ran {false};
    // This calls spawn_thread directly because Spawn() relies on the running thread to free its
    // body.
    thread_id id = spawn_thread(
        [](void* flag) -> int32 {
            static_cast<std::atomic<bool>*>(flag)->store(true);
            return 0;
        },
        "never resumed", B_NORMAL_PRIORITY, &ran);
    EXPECT_EQ(kill_thread(id), B_OK);
    status_t exitValue = 0;
    // A killed thread can still be waited for once to collect its exit value. That wait retires
    // the id, hence the error from resume_thread below.
    EXPECT_EQ(wait_for_thread(id, &exitValue), B_OK);
    EXPECT_EQ(exitValue, B_INTERRUPTED);
    EXPECT_FALSE(ran.load());
    EXPECT_EQ(resume_thread(id), B_BAD_THREAD_ID);
}

TEST(Thread, SnoozeSleepsAtLeastItsTime)
{
    bigtime_t start = system_time();
    EXPECT_EQ(snooze(2000), B_OK);
    // Times are in microseconds. Only the lower bound is checked, as a busy machine may wake the
    // thread much later.
    EXPECT_GE(system_time() - start, 2000);
    EXPECT_EQ(snooze(-1), B_OK);
}

// Every way a victim can wait or work: kill_thread must end each at once, unwind its stack,
// skip the rest of its code and leave no lock held, including one it took without RAII.
struct Victim
{
    // Used as the last part of the test's name, so it has to be unique and free of spaces.
    const char* name;
    // Runs inside the victim after it has taken `held`; `busy` is held by the test thread.
    std::function<void(BLocker& busy)> block;
};

class KillTest : public testing::TestWithParam<Victim>
{
};

// Runs once per Victim. All checks on the locks follow kill_thread directly, without a wait
// between, so they also require that the unwinding is complete when it returns.
TEST_P(KillTest, EndsTheVictimAndReleasesItsLocks)
{
    BLocker held("held by the victim");
    BLocker busy("held by the test");
    ASSERT_TRUE(busy.Lock());

    Signal inPlace;
    std::atomic<bool> destroyed {false};
    std::atomic<bool> ranPastWait {false};
    const Victim& victim = GetParam();
    thread_id id = Spawn([&]() -> int32 {
        Sentinel sentinel {&destroyed};
        held.Lock();
        held.Lock(); // two levels, neither released by the victim itself
        // Signalled just before the wait begins, so the kill may arrive shortly before the victim
        // blocks or while it does. Both must end the same way.
        inPlace.Set();
        victim.block(busy);
        ranPastWait = true;
        return 0;
    });
    ASSERT_EQ(resume_thread(id), B_OK);
    inPlace.Wait();

    EXPECT_EQ(kill_thread(id), B_OK);
    EXPECT_TRUE(destroyed.load());
    EXPECT_FALSE(ranPastWait.load());
    EXPECT_EQ(held.LockingThread(), -1);
    EXPECT_EQ(held.CountLocks(), 0);
    // A timeout of 0 succeeds only if the lock is free at this moment, which confirms the owner
    // and count read above.
    EXPECT_EQ(held.LockWithTimeout(0), B_OK);
    held.Unlock();
    EXPECT_TRUE(busy.IsLocked()); // the test's own lock is untouched

    status_t exitValue = 0;
    EXPECT_EQ(wait_for_thread(id, &exitValue), B_OK);
    EXPECT_EQ(exitValue, B_INTERRUPTED);
    busy.Unlock();
}

INSTANTIATE_TEST_SUITE_P(Victims, KillTest,
    testing::Values(Victim {"BlockedOnLock", [](BLocker& busy) { busy.Lock(); }},
        Victim {"BlockedOnTimedLock", [](BLocker& busy) { busy.LockWithTimeout(B_INFINITE_TIMEOUT - 1); }},
        Victim {"Snoozing", [](BLocker&) { snooze(B_INFINITE_TIMEOUT); }},
        Victim {"SpinningWithChecks",
            [](BLocker&) {
                // Volatile keeps the compiler from dropping the counting loop.
                volatile uint64 counter = 0;
                for (;;) {
                    counter = counter + 1;
                    // The loop never blocks, so this call is the place where a kill can take
                    // effect.
                    thread_cancellation_point();
                }
            }},
        Victim {"WaitingForAThread",
            [](BLocker&) {
                thread_id sleeper = Spawn([] { return snooze(B_INFINITE_TIMEOUT); });
                resume_thread(sleeper);
                // The sleeper would sleep on after its waiter is killed. The destructor ends it
                // during the victim's unwinding, so kill_thread has to work there as well.
                struct Cleanup
                {
                    thread_id id;
                    ~Cleanup() { kill_thread(id); }
                } cleanup {sleeper};
                wait_for_thread(sleeper, nullptr);
            }}),
    [](const testing::TestParamInfo<Victim>& info) { return std::string(info.param.name); });

TEST(Thread, WaitsDuringUnwindingFailInsteadOfBlocking)
{
    // The victim's destructor asks for a lock the killer holds: it must get a refusal at
    // once, not a wait that would never end while the killer waits for the victim.
    BLocker busy;
    ASSERT_TRUE(busy.Lock());
    std::atomic<status_t> unwindResult {B_OK};
    Signal inPlace;
    struct LockOnUnwind
    {
        BLocker* lock;
        std::atomic<status_t>* result;
        ~LockOnUnwind()
        {
            // One less than infinite is still a timed wait, but one that would not run out during
            // a test. If it blocked, both threads would hang.
            status_t status = lock->LockWithTimeout(B_INFINITE_TIMEOUT - 1);
            *result = status;
            if (status == B_OK)
                lock->Unlock();
        }
    };
    thread_id id = Spawn([&]() -> int32 {
        // The guard is built before the signal, so its destructor is sure to run when the kill
        // comes.
        LockOnUnwind guard {&busy, &unwindResult};
        inPlace.Set();
        snooze(B_INFINITE_TIMEOUT);
        return 0;
    });
    resume_thread(id);
    inPlace.Wait();
    EXPECT_EQ(kill_thread(id), B_OK);
    EXPECT_EQ(unwindResult.load(), B_INTERRUPTED);
    busy.Unlock();
    wait_for_thread(id, nullptr);
}

TEST(Thread, ExitCallbacksRunLastFirstAndMayLock)
{
    BLocker lock;
    std::string order;
    std::mutex orderMutex;
    struct Context
    {
        BLocker* lock;
        std::string* order;
        std::mutex* orderMutex;
        char tag;
    };
    // The contexts live on the test's stack, which is fine because kill_thread returns only after
    // the callbacks have used them.
    Context first {&lock, &order, &orderMutex, 'a'};
    Context second {&lock, &order, &orderMutex, 'b'};
    auto callback = [](void* data) {
        auto* context = static_cast<Context*>(data);
        // If the lock were refused as it is during unwinding, the callback would add '!' in place
        // of its tag. The result "ba" thus shows both the reverse order and that locking works
        // here.
        BAutolock autolock(context->lock);
        std::lock_guard guard(*context->orderMutex);
        *context->order += autolock.IsLocked() ? context->tag : '!';
    };
    Signal inPlace;
    thread_id id = Spawn([&]() -> int32 {
        EXPECT_EQ(on_exit_thread(callback, &first), B_OK);
        EXPECT_EQ(on_exit_thread(callback, &second), B_OK);
        inPlace.Set();
        snooze(B_INFINITE_TIMEOUT);
        return 0;
    });
    resume_thread(id);
    inPlace.Wait();
    ASSERT_EQ(kill_thread(id), B_OK);
    std::lock_guard guard(orderMutex);
    EXPECT_EQ(order, "ba");
    EXPECT_EQ(on_exit_thread(callback, &first), B_NOT_ALLOWED); // not a kit thread
    wait_for_thread(id, nullptr);
}

TEST(Thread, KillingItselfUnwinds)
{
    std::atomic<bool> ranPastKill {false};
    thread_id id = Spawn([&]() -> int32 {
        // The call does not return to its caller; the thread ends with the same B_INTERRUPTED as
        // one killed from outside.
        kill_thread(find_thread(nullptr));
        ranPastKill = true;
        return 0;
    });
    status_t exitValue = 0;
    ASSERT_EQ(wait_for_thread(id, &exitValue), B_OK);
    EXPECT_EQ(exitValue, B_INTERRUPTED);
    EXPECT_FALSE(ranPastKill.load());
}

} // namespace
