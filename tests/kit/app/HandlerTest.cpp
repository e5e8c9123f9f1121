// BHandler locking (through a looper, or through a lock owner such as a bitmap) and BInvoker.
#include "Recorder.h"

#include <Handler.h>
#include <Invoker.h>
#include <Locker.h>
#include <Message.h>

#include <gtest/gtest.h>

#include <thread>

namespace {

// Lends a BLocker to the handlers attached to it, as a bitmap that accepts views does.
class LockLender : public kit::LockOwner
{
public:
    status_t LockOwnerWithTimeout(bigtime_t timeout) override { return fLock.LockWithTimeout(timeout); }
    void UnlockOwner() override { fLock.Unlock(); }
    BLocker fLock;
};

TEST(Handler, LockLooperUsesTheLockOwnerWithoutALooper)
{
    BHandler view("view");
    EXPECT_FALSE(view.LockLooper());
    EXPECT_EQ(view.LockLooperWithTimeout(0), B_BAD_VALUE);

    LockLender bitmap;
    view.SetLockOwner(&bitmap);
    ASSERT_TRUE(view.LockLooper());
    EXPECT_TRUE(bitmap.fLock.IsLocked());
    std::thread other([&] { EXPECT_EQ(view.LockLooperWithTimeout(1000), B_TIMED_OUT); });
    other.join();
    view.UnlockLooper();
    EXPECT_EQ(bitmap.fLock.LockingThread(), -1);
    view.SetLockOwner(nullptr);
}

TEST(Handler, LockLooperLocksItsLooperAndFailsOnceItHasLeft)
{
    Recorder* looper = new Recorder;
    BHandler* handler = new BHandler("h");
    looper->AddHandler(handler);
    looper->Run();
    ASSERT_TRUE(handler->LockLooper());
    EXPECT_TRUE(looper->IsLocked());
    looper->RemoveHandler(handler);
    handler->UnlockLooper(); // no looper any more: nothing to unlock through it
    EXPECT_TRUE(looper->IsLocked());
    looper->Unlock();
    EXPECT_FALSE(handler->LockLooper());
    delete handler;
    QuitLooper(looper);
}

TEST(Handler, NamesAndChain)
{
    BHandler named("name"), unnamed;
    EXPECT_STREQ(named.Name(), "name");
    EXPECT_EQ(unnamed.Name(), nullptr);
    named.SetName(nullptr);
    EXPECT_EQ(named.Name(), nullptr);
    unnamed.SetNextHandler(&named);
    EXPECT_EQ(unnamed.NextHandler(), &named);
    unnamed.SetNextHandler(&unnamed); // never itself
    EXPECT_EQ(unnamed.NextHandler(), &named);
}

// Counts its own deletions, to see who frees a message.
class CountedMessage : public BMessage
{
public:
    CountedMessage(uint32 what, int* deletions)
        : BMessage(what)
        , fDeletions(deletions)
    {
    }
    ~CountedMessage() override { (*fDeletions)++; }

private:
    int* fDeletions;
};

TEST(Invoker, OwnsItsMessageAndSendsCopies)
{
    Recorder* looper = new Recorder;
    looper->Run();
    int deletions = 0;
    {
        BInvoker invoker(new CountedMessage('frst', &deletions), looper);
        EXPECT_EQ(invoker.Command(), uint32('frst'));
        invoker.SetMessage(new CountedMessage('scnd', &deletions));
        EXPECT_EQ(deletions, 1); // the old one is freed
        invoker.SetMessage(invoker.Message());
        EXPECT_EQ(deletions, 1); // setting the same one frees nothing
        EXPECT_TRUE(invoker.IsTargetLocal());
        EXPECT_EQ(invoker.Target(nullptr), looper);

        ASSERT_EQ(invoker.Invoke(), B_OK);
        BMessage other('othr');
        ASSERT_EQ(invoker.Invoke(&other), B_OK);
        std::vector<BMessage> got = looper->WaitFor(2);
        EXPECT_EQ(got[0].what, uint32('scnd'));
        EXPECT_EQ(got[1].what, uint32('othr'));
        EXPECT_EQ(invoker.Message()->what, uint32('scnd')); // it keeps its own

        invoker.SetMessage(nullptr);
        EXPECT_EQ(deletions, 2);
        EXPECT_EQ(invoker.Invoke(), B_BAD_VALUE);
        EXPECT_EQ(invoker.Command(), 0u);
        invoker.SetMessage(new CountedMessage('thrd', &deletions));
        QuitLooper(looper);
        EXPECT_EQ(invoker.Invoke(), B_BAD_PORT_ID);
    }
    EXPECT_EQ(deletions, 3); // the invoker's destructor frees the last one

    BInvoker untargeted(new BMessage('none'), BMessenger());
    EXPECT_EQ(untargeted.Invoke(), B_BAD_PORT_ID);
}

} // namespace
