// BLocker: recursion, owner tracking and time limits.
#include <Autolock.h>
#include <Locker.h>
#include <OS.h>

#include <gtest/gtest.h>

#include <thread>

namespace {

// Checks who may hold a BLocker and what others see meanwhile. One thread nests its locks while a
// second one tries to unlock and lock, then a BAutolock scope ends and another thread takes over,
// and last three threads compete for one counter. Helper threads are joined before results are
// read.
TEST(Locker, IsRecursiveAndTracksItsOwner)
{
    BLocker lock("test");
    EXPECT_EQ(lock.LockingThread(), -1);
    EXPECT_FALSE(lock.IsLocked());
    ASSERT_TRUE(lock.Lock());
    ASSERT_EQ(lock.LockWithTimeout(0), B_OK);
    EXPECT_TRUE(lock.IsLocked());
    EXPECT_EQ(lock.LockingThread(), find_thread(nullptr));
    EXPECT_EQ(lock.CountLocks(), 2);

    std::thread other([&] {
        EXPECT_FALSE(lock.IsLocked());
        lock.Unlock(); // not the owner: no effect
        EXPECT_EQ(lock.LockWithTimeout(0), B_TIMED_OUT);
        EXPECT_EQ(lock.LockWithTimeout(1000), B_TIMED_OUT);
    });
    other.join();
    // Still 2: the other thread's Unlock() took nothing from the owner's count, so two unlocks
    // remain to be made here.
    EXPECT_EQ(lock.CountLocks(), 2);

    lock.Unlock();
    EXPECT_EQ(lock.CountLocks(), 1);
    EXPECT_TRUE(lock.IsLocked());
    lock.Unlock();
    EXPECT_EQ(lock.LockingThread(), -1);
    EXPECT_EQ(lock.CountLocks(), 0);
}

TEST(Locker, AnotherThreadGetsItOnceReleased)
{
    BLocker lock;
    {
        BAutolock autolock(lock);
        ASSERT_TRUE(autolock.IsLocked());
    }
    std::thread other([&] {
        EXPECT_EQ(lock.LockWithTimeout(B_INFINITE_TIMEOUT), B_OK);
        EXPECT_TRUE(lock.IsLocked());
        lock.Unlock();
    });
    other.join();
    EXPECT_EQ(lock.LockingThread(), -1);
}

TEST(Locker, ExcludesOtherThreads)
{
    BLocker lock;
    // A plain integer, so only the lock keeps the 3 x 2000 increments from overwriting each other.
    int64 counter = 0;
    auto work = [&] {
        for (int i = 0; i < 2000; i++) {
            BAutolock autolock(lock);
            counter++;
        }
    };
    std::thread a(work), b(work), c(work);
    a.join();
    b.join();
    c.join();
    EXPECT_EQ(counter, 6000);
}

} // namespace
