// BApplication: the loop on the calling thread, ReadyToRun and Pulse, and quitting with
// windows (loopers registered as windows).
#include "Recorder.h"

#include <AppDefs.h>
#include <Application.h>
#include <Message.h>
#include <MessageFilter.h>
#include <Messenger.h>

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>

namespace {

// Stands in for BWindow: a looper that registers as a window and records its fate.
class FakeWindow : public BLooper
{
public:
    FakeWindow(const char* name, std::string* log, bool allowQuit = true)
        : BLooper(name)
        , fLog(log)
        , allowQuit(allowQuit)
    {
        RegisterAsWindow(reinterpret_cast<BWindow*>(this));
    }
    ~FakeWindow() override { *fLog += std::string(Name()) + " deleted;"; }
    bool QuitRequested() override
    {
        *fLog += std::string(Name()) + (allowQuit ? " agrees;" : " refuses;");
        return allowQuit;
    }

private:
    std::string* fLog; // written under the window's lock or on the application's thread

public:
    bool allowQuit;
};

class TestApp : public BApplication
{
public:
    TestApp()
        : BApplication("application/x-vnd.test-kit")
    {
    }
    void ReadyToRun() override
    {
        log += "ready;";
        readyOnThread = find_thread(nullptr);
        if (onReady)
            onReady();
    }
    void Pulse() override
    {
        // Quit() on the loop's thread ends the loop after this dispatch, so no pulse that
        // is already queued gets through.
        if (++pulses == 3)
            Quit();
    }
    void MessageReceived(BMessage* message) override
    {
        log += "message;";
        BApplication::MessageReceived(message);
    }

    std::string log;
    thread_id readyOnThread = 0;
    int pulses = 0;
    std::function<void()> onReady;
};

TEST(Application, RunsOnTheCallingThreadAndQuitsItsWindows)
{
    TestApp app;
    EXPECT_EQ(be_app, &app);
    EXPECT_TRUE(be_app_messenger.IsValid());
    EXPECT_STREQ(app.Signature(), "application/x-vnd.test-kit");
    EXPECT_EQ(app.InitCheck(), B_OK);

    std::string windowLog;
    FakeWindow* shown = new FakeWindow("shown", &windowLog);
    FakeWindow* hidden = new FakeWindow("hidden", &windowLog); // never runs
    shown->Run();
    BMessenger toShown(shown);
    EXPECT_EQ(app.CountWindows(), 2);
    EXPECT_EQ(app.WindowAt(0), reinterpret_cast<BWindow*>(shown));
    EXPECT_EQ(app.WindowAt(1), reinterpret_cast<BWindow*>(hidden));
    EXPECT_EQ(app.WindowAt(2), nullptr);

    app.PostMessage('user'); // queued before Run: handled after ReadyToRun
    app.PostMessage(B_QUIT_REQUESTED);
    app.PostMessage('late'); // after the quit: never handled
    EXPECT_TRUE(app.IsLaunching());
    EXPECT_EQ(app.Run(), find_thread(nullptr));
    EXPECT_FALSE(app.IsLaunching());
    EXPECT_EQ(app.readyOnThread, find_thread(nullptr));
    EXPECT_EQ(app.log, "ready;message;");
    EXPECT_EQ(windowLog, "shown agrees;shown deleted;hidden agrees;hidden deleted;");
    EXPECT_EQ(app.CountWindows(), 0);
    EXPECT_FALSE(toShown.IsValid());
}

TEST(Application, AWindowThatRefusesKeepsTheApplicationRunning)
{
    TestApp app;
    std::string windowLog;
    FakeWindow* window = new FakeWindow("stubborn", &windowLog, false);
    window->Run();
    BMessenger toWindow(window);
    app.onReady = [&] {
        app.PostMessage(B_QUIT_REQUESTED); // refused
        app.PostMessage('next');
    };
    std::atomic<int> handled {0};
    class Counter : public BMessageFilter
    {
    public:
        Counter(std::atomic<int>* n, BMessenger w)
            : BMessageFilter('next')
            , fN(n)
            , fWindow(w)
        {
        }
        filter_result Filter(BMessage*, BHandler**) override
        {
            (*fN)++;
            // Now let it go and ask again.
            if (fWindow.LockTarget()) {
                BLooper* looper = nullptr;
                fWindow.Target(&looper);
                static_cast<FakeWindow*>(looper)->allowQuit = true;
                looper->Unlock();
            }
            be_app->PostMessage(B_QUIT_REQUESTED);
            return B_DISPATCH_MESSAGE;
        }

    private:
        std::atomic<int>* fN;
        BMessenger fWindow;
    };
    app.AddCommonFilter(new Counter(&handled, toWindow));
    app.Run();
    EXPECT_EQ(handled.load(), 1);
    EXPECT_EQ(windowLog, "stubborn refuses;stubborn agrees;stubborn deleted;");
    EXPECT_FALSE(toWindow.IsValid());
}

TEST(Application, AWindowThatQuitItselfIsLeftAlone)
{
    // As at the end of a normal run: the window quit itself, and what is left of the
    // application tries to lock it for 30 s through its messenger and fails at once.
    std::string windowLog;
    BMessenger toWindow;
    {
        TestApp app;
        FakeWindow* window = new FakeWindow("main", &windowLog);
        toWindow = BMessenger(window);
        thread_id windowThread = window->Run();
        // The window's own quit first; then the application's.
        app.onReady = [&, windowThread] {
            toWindow.SendMessage(B_QUIT_REQUESTED);
            wait_for_thread(windowThread, nullptr);
            app.PostMessage(B_QUIT_REQUESTED);
        };
        app.Run();
        EXPECT_EQ(toWindow.LockTargetWithTimeout(30000000), B_BAD_PORT_ID);
    }
    EXPECT_EQ(windowLog, "main agrees;main deleted;");
    EXPECT_EQ(be_app, nullptr);
    EXPECT_FALSE(be_app_messenger.IsValid());
}

TEST(Application, PulsesAtItsRate)
{
    TestApp app;
    app.onReady = [&] { app.SetPulseRate(1000); };
    app.Run();
    EXPECT_EQ(app.pulses, 3);
    EXPECT_EQ(app.PulseRate(), 1000);
}

TEST(Application, QuitFromAnotherThreadEndsTheLoop)
{
    TestApp app;
    std::thread other;
    app.onReady = [&] { other = std::thread([&] { app.Quit(); }); };
    app.Run();
    other.join();
    EXPECT_EQ(app.log, "ready;");
}

TEST(Application, OnlyOneAtATime)
{
    TestApp first;
    status_t error = B_OK;
    BApplication second("application/x-vnd.second", &error);
    EXPECT_EQ(error, B_ALREADY_RUNNING);
    EXPECT_EQ(be_app, &first);
}

// This test program carries no resources, so its application has no icons to show.
TEST(Application, AnExecutableWithoutIconsGivesNone)
{
    TestApp app;
    EXPECT_EQ(app.Icons(), nullptr);
}

TEST(Application, SignatureMustBeAnApplicationType)
{
    status_t error = B_OK;
    BApplication app("text/plain", &error);
    EXPECT_EQ(error, B_BAD_VALUE);
    EXPECT_EQ(be_app, &app);
}

} // namespace
