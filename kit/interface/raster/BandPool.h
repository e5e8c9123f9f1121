// BandPool: a few threads kept waiting to stroke horizontal bands of a surface.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

namespace raster {

// A fixed set of threads, made once, that run one piece of work per band:
// the calling thread takes band 0 and each worker one of the others. Making
// threads for every batch of segments would cost more than stroking a batch.
// A pool serves one run at a time; a thread that finds it busy is told so
// and does the work alone.
class BandPool {
 public:
  // The work of one band: band runs from 0 to Bands() - 1.
  using Work = void (*)(void* context, int band);

  // A pool of `bands` bands, cut to 1 to kMaxBands: that many less one threads.
  explicit BandPool(int bands);
  // Ends the threads; no run may be going on.
  ~BandPool();
  BandPool(const BandPool&) = delete;
  BandPool& operator=(const BandPool&) = delete;

  static constexpr int kMaxBands = 8;

  // The pool of the process, made on first use and never ended: one band per
  // core but one (left for whatever feeds the segments), at most kMaxBands.
  static BandPool& Shared();

  int Bands() const { return fBands; }

  // Runs work(context, band) for every band at once and returns when all
  // have returned. False, with nothing run, while another thread's run is
  // going on.
  bool TryRun(Work work, void* context);

 private:
  void _Serve(int band);

  const int fBands;
  std::mutex fRunning;  // held by the thread whose run is going on
  // Raised once per run (and once to end the threads); the workers wait for it to change.
  std::atomic<uint32_t> fGeneration{0};
  // The bands of the current run that have not returned yet, the caller's excepted.
  std::atomic<int> fPending{0};
  bool fQuit = false;
  // The current run's work, written before fGeneration is raised.
  Work fWork = nullptr;
  void* fContext = nullptr;
  std::vector<std::thread> fThreads;
};

}  // namespace raster
