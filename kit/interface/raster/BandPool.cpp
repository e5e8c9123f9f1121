#include "BandPool.h"

#include <immintrin.h>

#include <algorithm>

namespace raster {

namespace {

// Batches of a long stroke follow each other within tens of microseconds,
// sooner than a sleeping thread wakes, so a waiting thread first watches the
// value for about that long (a pause is some 30 ns) before it sleeps.
constexpr int kSpins = 2000;

// Returns once `value` differs from `old`, which is then returned.
template <typename T>
T AwaitChange(const std::atomic<T>& value, T old) {
  T now;
  for (int spin = 0; spin < kSpins; ++spin) {
    if ((now = value.load(std::memory_order_acquire)) != old) return now;
    _mm_pause();
  }
  while ((now = value.load(std::memory_order_acquire)) == old) value.wait(old, std::memory_order_acquire);
  return now;
}

}  // namespace

BandPool::BandPool(int bands) : fBands(std::clamp(bands, 1, kMaxBands)) {
  fThreads.reserve(size_t(fBands - 1));
  for (int band = 1; band < fBands; ++band) fThreads.emplace_back(&BandPool::_Serve, this, band);
}

BandPool::~BandPool() {
  fQuit = true;
  fGeneration.fetch_add(1, std::memory_order_release);
  fGeneration.notify_all();
  for (std::thread& thread : fThreads) thread.join();
}

BandPool& BandPool::Shared() {
  // Never destroyed: a thread still stroking while the process exits must
  // not find the pool gone.
  static BandPool* const pool = [] {
    const int cores = static_cast<int>(std::thread::hardware_concurrency());
    return new BandPool(std::clamp(cores - 1, 1, kMaxBands));
  }();
  return *pool;
}

bool BandPool::TryRun(Work work, void* context) {
  std::unique_lock<std::mutex> running(fRunning, std::try_to_lock);
  if (!running.owns_lock()) return false;
  fWork = work;
  fContext = context;
  fPending.store(fBands - 1, std::memory_order_relaxed);
  fGeneration.fetch_add(1, std::memory_order_release);
  fGeneration.notify_all();
  work(context, 0);
  for (int pending = fPending.load(std::memory_order_acquire); pending != 0;) {
    pending = AwaitChange(fPending, pending);
  }
  return true;
}

void BandPool::_Serve(int band) {
  uint32_t seen = 0;
  for (;;) {
    seen = AwaitChange(fGeneration, seen);
    if (fQuit) return;
    fWork(fContext, band);
    if (fPending.fetch_sub(1, std::memory_order_acq_rel) == 1) fPending.notify_one();
  }
}

}  // namespace raster
