// BandPool: every piece runs once per run, the pool's threads take pieces at
// the same time, and a pool in use by one thread refuses another.
#include <BandPool.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

using raster::BandPool;

namespace {

struct Tally
{
    std::vector<std::atomic<int>> runs;
    explicit Tally(int pieces)
        : runs(size_t(pieces))
    {
    }
    static void Count(void* context, int piece) { static_cast<Tally*>(context)->runs[size_t(piece)]++; }
};

TEST(BandPool, RunsEveryPieceOncePerRun)
{
    for (int bands : {-3, 1, 2, 5, BandPool::kMaxBands, BandPool::kMaxBands + 4}) {
        BandPool pool(bands);
        const int expected = std::clamp(bands, 1, BandPool::kMaxBands);
        ASSERT_EQ(pool.Bands(), expected) << bands;
        // Fewer pieces than threads, as many, and more than twice as many.
        for (int pieces : {0, 1, expected, 3 * expected + 1}) {
            Tally tally(pieces);
            for (int run = 1; run <= 50; ++run) {
                ASSERT_TRUE(pool.TryRun(&Tally::Count, &tally, pieces));
                // TryRun returns only once every piece has returned.
                for (int piece = 0; piece < pieces; ++piece) {
                    ASSERT_EQ(tally.runs[size_t(piece)].load(), run)
                        << bands << " bands, piece " << piece << " of " << pieces;
                }
            }
        }
    }
    EXPECT_GE(BandPool::Shared().Bands(), 1);
    EXPECT_LE(BandPool::Shared().Bands(), BandPool::kMaxBands);
    EXPECT_EQ(&BandPool::Shared(), &BandPool::Shared());
}

// The pieces of one run wait for each other here, which only works if every
// thread of the pool takes one at once; and while they wait the pool is taken.
struct Meeting
{
    BandPool* pool;
    std::atomic<int> arrived {0};
    bool othersRefused = false;
    static void Meet(void* context, int piece)
    {
        Meeting& m = *static_cast<Meeting*>(context);
        if (piece == 0) {
            std::thread other([&] { m.othersRefused = !m.pool->TryRun(&Meet, &m, 1); });
            other.join();
        }
        m.arrived++;
        while (m.arrived.load() < m.pool->Bands())
            std::this_thread::yield();
    }
};

TEST(BandPool, ThreadsTakePiecesTogetherAndABusyPoolRefuses)
{
    BandPool pool(4);
    Meeting meeting;
    meeting.pool = &pool;
    ASSERT_TRUE(pool.TryRun(&Meeting::Meet, &meeting, pool.Bands()));
    EXPECT_EQ(meeting.arrived.load(), 4);
    EXPECT_TRUE(meeting.othersRefused);
}

// TryStart returns while the pieces are still going: here they wait for the
// caller, who lets them go only after TryStart has returned; the pool stays
// taken until Finish, which returns once every piece has.
TEST(BandPool, StartReturnsAtOnceAndFinishWaitsForEveryPiece)
{
    BandPool pool(4);
    std::atomic<bool> released {false};
    std::atomic<int> done {0};
    struct Context
    {
        std::atomic<bool>* released;
        std::atomic<int>* done;
    } context {&released, &done};
    auto wait = [](void* c, int) {
        Context& context = *static_cast<Context*>(c);
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!context.released->load() && std::chrono::steady_clock::now() < until)
            std::this_thread::yield();
        (*context.done)++;
    };
    ASSERT_TRUE(pool.TryStart(wait, &context, 3));
    EXPECT_EQ(done.load(), 0);
    bool othersRefused = false;
    std::thread other([&] { othersRefused = !pool.TryRun(wait, &context, 1); });
    other.join();
    EXPECT_TRUE(othersRefused);
    released = true;
    pool.Finish();
    EXPECT_EQ(done.load(), 3);
    EXPECT_TRUE(pool.TryRun(&Tally::Count, nullptr, 0));
}

} // namespace
