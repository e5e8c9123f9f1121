// The server's own machinery: the request queue under many threads, click counting, a
// display that cannot be opened, the headless clipboard.
#include "HeadlessFixture.h"

#include "ClickCounter.h"
#include "RequestQueue.h"
#include "x11/X11Backend.h"

#include <atomic>
#include <map>
#include <thread>

namespace {

// Eight producers push 500 requests each while one thread plays the server. Order is checked
// within each producer only, because how the threads interleave is up to the scheduler.
TEST(RequestQueueTest, RunsRequestsInPushOrderPerThreadAndRunWaitsForItsRequest)
{
    std::atomic<int> wakes {0};
    server::RequestQueue queue([&] { wakes++; });
    std::vector<std::pair<int, int>> order; // only touched by the server thread
    std::thread serverThread([&] {
        queue.BindToCurrentThread();
        // RunPending turns false once the queue is stopped, and that alone ends this loop; the
        // yield merely keeps the thread from spinning while nothing is pending.
        while (queue.RunPending()) {
            if (!queue.HasPending())
                std::this_thread::yield();
        }
    });

    constexpr int kThreads = 8;
    constexpr int kPerThread = 500;
    std::vector<std::thread> producers;
    for (int t = 0; t < kThreads; t++) {
        producers.emplace_back([&, t] {
            for (int i = 0; i < kPerThread; i++) {
                // Indices 49, 99 and so on up to 499 go through Run, ten per thread, so waiting
                // requests are mixed in among pushed ones and must keep their place in the order.
                if (i % 50 == 49) {
                    bool ran = false;
                    // Capturing by reference holds only because Run returns after the request has
                    // run. The Push below may run after this iteration is over, so it copies t and
                    // i.
                    queue.Run([&] {
                        ran = true;
                        order.emplace_back(t, i);
                    });
                    EXPECT_TRUE(ran);
                } else {
                    queue.Push([&order, t, i] { order.emplace_back(t, i); });
                }
            }
        });
    }
    for (std::thread& producer : producers)
        producer.join();
    bool last = false;
    // The producers are joined, so this request is the last in the queue. When Run returns,
    // everything pushed before it has run too, and the queue must be idle.
    queue.Run([&] { last = true; });
    EXPECT_TRUE(last);
    EXPECT_TRUE(queue.IsIdle());
    // Stop has to come before the join, or the server loop would go on for ever.
    queue.Stop();
    serverThread.join();

    ASSERT_EQ(order.size(), size_t(kThreads * kPerThread));
    // A missing key starts at 0, so each thread's first index must be 0. After the pair (3, 0),
    // next[3] is 1 and the next pair of thread 3 must be (3, 1). A lost, doubled or swapped
    // request breaks the chain.
    std::map<int, int> next;
    for (const auto& [thread, index] : order) {
        EXPECT_EQ(index, next[thread]) << "thread " << thread;
        next[thread] = index + 1;
    }
    EXPECT_GT(wakes.load(), 0);
    // A stopped queue neither runs nor blocks.
    bool ranAfterStop = false;
    // The server thread is gone by now, so a Run that still waited for its request would hang the
    // test here.
    queue.Run([&] { ranAfterStop = true; });
    queue.Push([&] { ranAfterStop = true; });
    EXPECT_FALSE(ranAfterStop);
}

// A request pushed just before the stop: the server wakes once for both, runs the request,
// and must then learn that the queue is done rather than wait for a wake that has been spent.
TEST(RequestQueueTest, BatchRunAfterTheStopEndsTheServerLoop)
{
    // The test's own thread takes the server's part, so there is no loop to wake and the wake
    // function is empty.
    server::RequestQueue queue([] {});
    queue.BindToCurrentThread();
    bool ran = false;
    queue.Push([&] { ran = true; });
    queue.Stop();
    // False means that the queue is finished, not that nothing ran: the request pushed before the
    // stop is still carried out in this call.
    EXPECT_FALSE(queue.RunPending());
    EXPECT_TRUE(ran);
}

using ServerThreadsTest = HeadlessFixture;

TEST_F(ServerThreadsTest, WindowsMadeFromManyThreadsAllArrive)
{
    constexpr int kThreads = 8;
    constexpr int kWindows = 20;
    std::vector<std::thread> threads;
    // The outer vector has its full size before the threads start and each thread appends only to
    // its own inner one, so no lock is needed.
    std::vector<std::vector<uint32>> ids(kThreads);
    for (int t = 0; t < kThreads; t++) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < kWindows; i++) {
                WindowParams params;
                // Frames include their right and bottom edges, so each window is 10 x 10: thread 2
                // with window 3 gets (20, 30) to (29, 39).
                params.frame = BRect(float(t * 10), float(i * 10), float(t * 10 + 9), float(i * 10 + 9));
                params.title = "t" + std::to_string(t) + "w" + std::to_string(i);
                const uint32 id = fServer->CreateWindow(params);
                fServer->ShowWindow(id);
                std::vector<uint32> pixels(100, 0xff000000u | uint32(t * 16 + i));
                // A row of ten pixels at four bytes each makes the 40 bytes per row.
                fServer->Present(id, reinterpret_cast<const uint8*>(pixels.data()), 10, 10, 40, nullptr, 0);
                fServer->SetTitle(id, (params.title + "!").c_str());
                ids[size_t(t)].push_back(id);
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    // The sync comes before the screen is looked at, so that what the threads asked for has been
    // carried out.
    fServer->Sync();
    EXPECT_TRUE(fServer->IsIdle());

    std::map<uint32, HeadlessWindow> listed;
    for (const HeadlessWindow& window : fScreen->Windows())
        listed[window.id] = window;
    // The map is keyed by id, so two windows given the same id would leave fewer than 160 entries.
    ASSERT_EQ(listed.size(), size_t(kThreads * kWindows));
    for (int t = 0; t < kThreads; t++) {
        for (int i = 0; i < kWindows; i++) {
            const uint32 id = ids[size_t(t)][size_t(i)];
            // The exclamation mark is there only if SetTitle took effect after the title given at
            // creation.
            EXPECT_EQ(listed[id].title, "t" + std::to_string(t) + "w" + std::to_string(i) + "!");
            EXPECT_TRUE(listed[id].visible);
            EXPECT_EQ(fScreen->ReadFrame(id).Pixel(5, 5), 0xff000000u | uint32(t * 16 + i));
        }
    }
}

TEST_F(ServerThreadsTest, DestroyedWindowsLeaveTheListAndIdsAreNotReused)
{
    WindowParams params;
    params.frame = BRect(0, 0, 9, 9);
    const uint32 first = fServer->CreateWindow(params);
    fServer->DestroyWindow(first);
    const uint32 second = fServer->CreateWindow(params);
    EXPECT_NE(first, second);
    EXPECT_GT(first, 0u);
    const std::vector<HeadlessWindow> windows = fScreen->Windows();
    ASSERT_EQ(windows.size(), 1u);
    EXPECT_EQ(windows[0].id, second);
    // Creating a window lists it, but it stays hidden until ShowWindow is called.
    EXPECT_FALSE(windows[0].visible);
}

TEST_F(ServerThreadsTest, ClipboardKeepsTheTextSet)
{
    EXPECT_EQ(fServer->ClipboardText(), "");
    fServer->SetClipboardText("gear ✓");
    EXPECT_EQ(fServer->ClipboardText(), "gear ✓");
}

TEST(ClickCounterTest, CountsPressesCloseInTimePlaceButtonsAndWindow)
{
    struct Press
    {
        uint32 window;
        uint32 buttons;
        BPoint where;
        bigtime_t when;
        // Zero leaves the counting to the counter; another value is taken as the click count of
        // this press.
        int32 given;
        int32 expected;
    };
    // The rows are one series and their order matters, since each press is judged against the one
    // before. The fourth comes 2100001 - 1700000 = 400001 microseconds after the third, one too
    // many, so counting starts again at 1.
    const Press presses[] = {
        {1, 1, BPoint(10, 10), 1000000, 0, 1}, {1, 1, BPoint(12, 13), 1300000, 0, 2}, // 300 ms, 3 pixels away
        {1, 1, BPoint(12, 13), 1700000, 0, 3}, // exactly 400 ms later
        {1, 1, BPoint(12, 13), 2100001, 0, 1}, // just too late
        {1, 1, BPoint(17, 13), 2200000, 0, 1}, // 5 pixels away
        {1, 2, BPoint(17, 13), 2300000, 0, 1}, // another button
        {2, 2, BPoint(17, 13), 2400000, 0, 1}, // another window
        {2, 2, BPoint(17, 13), 2500000, 0, 2}, {2, 2, BPoint(17, 13), 9000000, 2, 2}, // imposed by a script
        {2, 2, BPoint(17, 13), 9100000, 0, 3}, // and the series goes on from it
    };
    server::ClickCounter counter;
    for (const Press& p : presses)
        EXPECT_EQ(counter.Press(p.window, p.buttons, p.where, p.when, p.given), p.expected) << p.when;
    counter.Reset();
    // Same window, button and place, 100 ms after the last press: without the Reset this would be
    // click 4.
    EXPECT_EQ(counter.Press(2, 2, BPoint(17, 13), 9200000), 1);
}

TEST(DisplayFailureTest, UnopenableDisplayFailsInitCheckWithAReasonAndCallsReturn)
{
    DisplayServer server(std::make_unique<server::X11Backend>(":9731"));
    EXPECT_EQ(server.InitCheck(), B_ERROR);
    EXPECT_STREQ(server.InitError(), "cannot open display :9731");
    EXPECT_EQ(server.Headless(), nullptr);
    WindowParams params;
    params.frame = BRect(0, 0, 9, 9);
    const uint32 id = server.CreateWindow(params);
    std::vector<uint32> pixels(100, 0);
    // The id comes from a server that has no display. Nothing is asked of it or of the picture,
    // only that the calls return.
    server.Present(id, reinterpret_cast<const uint8*>(pixels.data()), 10, 10, 40, nullptr, 0);
    server.Sync();
    EXPECT_EQ(server.ClipboardText(), "");

    DisplayServer unset(std::make_unique<server::X11Backend>(""));
    EXPECT_EQ(unset.InitCheck(), B_ERROR);
    EXPECT_STREQ(unset.InitError(), "cannot open display: DISPLAY is not set");
}

// The only test of the binary that uses the process's own server.
TEST(DefaultServerTest, UseHeadlessSelectsTheHeadlessScreenOfTheGivenSize)
{
    // The choice has to be made before Default is first called below, which then hands out the
    // same server each time.
    DisplayServer::UseHeadless(640, 480);
    DisplayServer& server = DisplayServer::Default();
    EXPECT_EQ(&server, &DisplayServer::Default());
    ASSERT_EQ(server.InitCheck(), B_OK);
    ASSERT_NE(server.Headless(), nullptr);
    // The far edges are inclusive, so 640 x 480 pixels end at 639 and 479.
    EXPECT_EQ(server.ScreenFrame(), BRect(0, 0, 639, 479));
    EXPECT_EQ(server.Headless()->Frame(), BRect(0, 0, 639, 479));
}

} // namespace
