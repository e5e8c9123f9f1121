// BMessenger: construction rules, replies (asynchronous and synchronous), and messengers
// that travel inside messages.
#include "Recorder.h"

#include <AppDefs.h>
#include <Handler.h>
#include <Message.h>
#include <Messenger.h>

#include <gtest/gtest.h>

#include <thread>

namespace {

// Walks through the pairs a messenger can be built from: a handler without a looper, nothing at
// all, a matching pair and a handler that belongs to another looper. Neither looper is ever run,
// since construction alone is tested.
TEST(Messenger, ConstructionChecksHandlerAndLooper)
{
    Recorder* looper = new Recorder("one");
    Recorder* other = new Recorder("two");
    BHandler* handler = new BHandler("h");
    status_t status = B_OK;

    BMessenger loose(handler, nullptr, &status);
    EXPECT_EQ(status, B_BAD_HANDLER);
    EXPECT_FALSE(loose.IsValid());
    BMessenger none(nullptr, nullptr, &status);
    EXPECT_EQ(status, B_BAD_VALUE);

    looper->AddHandler(handler);
    BMessenger good(handler, looper, &status);
    EXPECT_EQ(status, B_OK);
    EXPECT_TRUE(good.IsValid());
    BLooper* found = nullptr;
    EXPECT_EQ(good.Target(&found), handler);
    EXPECT_EQ(found, looper);
    BMessenger mismatched(handler, other, &status);
    EXPECT_EQ(status, B_MISMATCHED_VALUES);
    EXPECT_EQ(BMessenger(handler), good);
    EXPECT_NE(BMessenger(looper), good);
    // Leaving the handler null means whichever handler the looper prefers, which is a different
    // target from the looper itself.
    EXPECT_NE(BMessenger(nullptr, looper), BMessenger(looper)); // preferred handler vs the looper

    // The handler is taken off its looper before it is deleted, so the looper is not left with a
    // dangling pointer.
    looper->RemoveHandler(handler);
    delete handler;
    // Quit must be called with the looper locked, and it also frees the looper, so there is no
    // delete.
    looper->Lock();
    looper->Quit();
    other->Lock();
    other->Quit();
}

// Answers 'ask ' with 'ansr' carrying the question's "n" + 1, and ignores 'mute'.
class Answerer : public Recorder
{
public:
    void MessageReceived(BMessage* message) override
    {
        if (message->what == 'ask ') {
            int32 n = 0;
            message->FindInt32("n", &n);
            BMessage answer('ansr');
            answer.AddInt32("n", n + 1);
            replyStatus = message->SendReply(&answer);
            // A message can be answered once. This second attempt must fail without disturbing the
            // reply already sent.
            secondReply = message->SendReply('two ');
            // Returning here keeps questions out of the recorded messages. Other codes go on to
            // Recorder.
            return;
        }
        Recorder::MessageReceived(message);
    }
    // Both start as B_ERROR, so a reply that was never attempted cannot pass for a successful one.
    status_t replyStatus = B_ERROR;
    status_t secondReply = B_ERROR;
};

TEST(Messenger, SynchronousSendGetsTheReply)
{
    Answerer* looper = new Answerer;
    looper->Run();
    BMessenger messenger(looper);
    BMessage question('ask ');
    question.AddInt32("n", 41);
    BMessage reply;
    ASSERT_EQ(messenger.SendMessage(&question, &reply), B_OK);
    EXPECT_EQ(reply.what, uint32('ansr'));
    EXPECT_TRUE(reply.IsReply());
    int32 n = 0;
    reply.FindInt32("n", &n);
    EXPECT_EQ(n, 42);

    // A handler that does not answer gives the sender B_NO_REPLY instead of a hang.
    ASSERT_EQ(messenger.SendMessage('mute', &reply), B_OK);
    EXPECT_EQ(reply.what, uint32(B_NO_REPLY));

    // The looper's thread writes the two statuses, so they are read under its lock. Quit then ends
    // the looper, and the pointer must not be used again.
    ASSERT_TRUE(looper->Lock());
    EXPECT_EQ(looper->replyStatus, B_OK);
    EXPECT_EQ(looper->secondReply, B_DUPLICATE_REPLY);
    looper->Quit();
    EXPECT_EQ(messenger.SendMessage('ask ', &reply), B_BAD_PORT_ID);
}

TEST(Messenger, SynchronousSendToItsOwnLooperWouldBlock)
{
    Recorder* looper = new Recorder;
    std::atomic<status_t> result {B_OK};
    // Must be set before Run, because the looper's thread reads it. The looper waiting here would
    // be the very one that has to answer, so the send has to fail at once.
    looper->onMessage = [&](BMessage*) {
        BMessage reply;
        result = BMessenger(looper).SendMessage('self', &reply);
    };
    looper->Run();
    looper->PostMessage('go  ');
    // Recorder stores a message only after onMessage returns, so the result is set by the time
    // this wait ends.
    looper->WaitFor(1);
    EXPECT_EQ(result.load(), B_WOULD_BLOCK);
    QuitLooper(looper);
}

TEST(Messenger, SynchronousSendTimesOut)
{
    Recorder* looper = new Recorder;
    std::atomic<bool> release {false};
    looper->onMessage = [&](BMessage*) {
        while (!release.load())
            snooze(100);
    };
    looper->Run();
    BMessage reply;
    BMessage slow('slow');
    // Delivery may take as long as it needs, but the reply gets only 1000 microseconds, and the
    // handler is still spinning then.
    EXPECT_EQ(BMessenger(looper).SendMessage(&slow, &reply, B_INFINITE_TIMEOUT, 1000), B_TIMED_OUT);
    // Must come before QuitLooper, which needs the lock that the looper's thread holds while the
    // handler spins.
    release = true;
    QuitLooper(looper);
}

TEST(Messenger, RepliesGoToTheReplyHandler)
{
    Answerer* server = new Answerer;
    Recorder* client = new Recorder("client");
    server->Run();
    client->Run();
    BMessage question('ask ');
    question.AddInt32("n", 1);
    ASSERT_EQ(BMessenger(server).SendMessage(&question, client), B_OK);
    // This form of SendMessage does not wait for the answer, so the test waits for the client's
    // own thread to record it.
    std::vector<BMessage> got = client->WaitFor(1);
    EXPECT_EQ(got[0].what, uint32('ansr'));
    EXPECT_TRUE(got[0].IsReply());
    QuitLooper(server);
    QuitLooper(client);
}

TEST(Messenger, TravelsInsideAMessage)
{
    Recorder* looper = new Recorder;
    looper->Run();
    BMessage carrier('carr');
    carrier.AddMessenger("target", BMessenger(looper));
    std::vector<char> flat(size_t(carrier.FlattenedSize()));
    carrier.Flatten(flat.data(), ssize_t(flat.size()));
    BMessage unpacked;
    ASSERT_EQ(unpacked.Unflatten(flat.data(), ssize_t(flat.size())), B_OK);
    BMessenger target;
    ASSERT_EQ(unpacked.FindMessenger("target", &target), B_OK);
    EXPECT_EQ(target, BMessenger(looper));
    ASSERT_EQ(target.SendMessage('came'), B_OK);
    EXPECT_EQ(looper->WaitFor(1)[0].what, uint32('came'));
    QuitLooper(looper);
    // The messenger outlives its looper and must report an error instead of reaching freed memory.
    EXPECT_EQ(target.SendMessage('late'), B_BAD_PORT_ID);
}

} // namespace
