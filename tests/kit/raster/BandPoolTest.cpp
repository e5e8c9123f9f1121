// BandPool: every band runs once per run, at the same time as the others,
// and a pool in use by one thread refuses another.
#include <BandPool.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

using raster::BandPool;

namespace {

struct Tally {
  std::vector<std::atomic<int>> runs;
  explicit Tally(int bands) : runs(size_t(bands)) {}
  static void Count(void* context, int band) { static_cast<Tally*>(context)->runs[size_t(band)]++; }
};

TEST(BandPool, RunsEveryBandOncePerRun) {
  for (int bands : {-3, 1, 2, 5, BandPool::kMaxBands, BandPool::kMaxBands + 4}) {
    BandPool pool(bands);
    const int expected = std::clamp(bands, 1, BandPool::kMaxBands);
    ASSERT_EQ(pool.Bands(), expected) << bands;
    Tally tally(expected);
    for (int run = 1; run <= 50; ++run) {
      ASSERT_TRUE(pool.TryRun(&Tally::Count, &tally));
      // TryRun returns only once every band has returned.
      for (int band = 0; band < expected; ++band) ASSERT_EQ(tally.runs[size_t(band)].load(), run) << band;
    }
  }
  EXPECT_GE(BandPool::Shared().Bands(), 1);
  EXPECT_LE(BandPool::Shared().Bands(), BandPool::kMaxBands);
  EXPECT_EQ(&BandPool::Shared(), &BandPool::Shared());
}

// The bands of one run wait for each other here, which only works if they
// run at once; and while they wait the pool is taken.
struct Meeting {
  BandPool* pool;
  std::atomic<int> arrived{0};
  bool othersRefused = false;
  static void Meet(void* context, int band) {
    Meeting& m = *static_cast<Meeting*>(context);
    if (band == 0) {
      std::thread other([&] { m.othersRefused = !m.pool->TryRun(&Meet, &m); });
      other.join();
    }
    m.arrived++;
    while (m.arrived.load() < m.pool->Bands()) std::this_thread::yield();
  }
};

TEST(BandPool, BandsRunTogetherAndABusyPoolRefuses) {
  BandPool pool(4);
  Meeting meeting;
  meeting.pool = &pool;
  ASSERT_TRUE(pool.TryRun(&Meeting::Meet, &meeting));
  EXPECT_EQ(meeting.arrived.load(), 4);
  EXPECT_TRUE(meeting.othersRefused);
}

}  // namespace
