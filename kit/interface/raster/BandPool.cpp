#include "BandPool.h"

#include <immintrin.h>

#include <algorithm>
#include <chrono>

namespace raster {

namespace {

// Batches of a long stroke follow each other within tens of microseconds,
// sooner than a sleeping thread wakes, so a waiting thread first watches the
// value for this long before it sleeps. It is a time and not a count of
// pauses, since a pause lasts from a few to some hundred cycles by processor.
constexpr std::chrono::microseconds kSpinTime{200};
// Pauses between two looks at the clock.
constexpr int kPausesPerLook = 64;

// Returns once `value` differs from `old`, which is then returned.
template <typename T>
T AwaitChange(const std::atomic<T>& value, T old) {
  T now;
  const auto until = std::chrono::steady_clock::now() + kSpinTime;
  do {
    for (int pause = 0; pause < kPausesPerLook; ++pause) {
      if ((now = value.load(std::memory_order_acquire)) != old) return now;
      _mm_pause();
    }
  } while (std::chrono::steady_clock::now() < until);
  while ((now = value.load(std::memory_order_acquire)) == old) value.wait(old, std::memory_order_acquire);
  return now;
}

}  // namespace

BandPool::BandPool(int bands) : fBands(std::clamp(bands, 1, kMaxBands)) {
  fThreads.reserve(size_t(fBands - 1));
  for (int band = 1; band < fBands; ++band) fThreads.emplace_back(&BandPool::_Serve, this);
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

bool BandPool::TryRun(Work work, void* context, int pieces) {
  if (!TryStart(work, context, pieces)) return false;
  Finish();
  return true;
}

bool BandPool::TryStart(Work work, void* context, int pieces) {
  if (!fRunning.try_lock()) return false;
  fWork = work;
  fContext = context;
  fPieces = std::max(pieces, 0);
  fNext.store(0, std::memory_order_relaxed);
  fPending.store(fBands - 1, std::memory_order_relaxed);
  fGeneration.fetch_add(1, std::memory_order_release);
  fGeneration.notify_all();
  return true;
}

void BandPool::Finish() {
  _TakePieces();
  for (int pending = fPending.load(std::memory_order_acquire); pending != 0;) {
    pending = AwaitChange(fPending, pending);
  }
  fRunning.unlock();
}

void BandPool::_TakePieces() {
  for (int piece; (piece = fNext.fetch_add(1, std::memory_order_relaxed)) < fPieces;) {
    fWork(fContext, piece);
  }
}

void BandPool::_Serve() {
  uint32_t seen = 0;
  for (;;) {
    seen = AwaitChange(fGeneration, seen);
    if (fQuit) return;
    _TakePieces();
    if (fPending.fetch_sub(1, std::memory_order_acq_rel) == 1) fPending.notify_one();
  }
}

}  // namespace raster
