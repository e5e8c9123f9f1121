// BandPool: a few threads kept waiting to stroke horizontal bands of a surface.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

namespace raster {

// A fixed set of threads, made once, that share out the pieces of one piece
// of work: the calling thread and the pool's threads each take the next piece
// not yet taken until none is left. Making threads for every batch of
// segments would cost more than stroking a batch, and with more pieces than
// threads a piece that takes longer than the others holds nobody up for long.
// A pool serves one run at a time; a thread that finds it busy is told so and
// does the work alone.
class BandPool {
 public:
  // The work of one piece: piece runs from 0 to the run's pieces - 1.
  using Work = void (*)(void* context, int piece);

  // A pool of `bands` threads, the caller's included, cut to 1 to kMaxBands:
  // that many less one threads are made.
  explicit BandPool(int bands);
  // Ends the threads; no run may be going on.
  ~BandPool();
  BandPool(const BandPool&) = delete;
  BandPool& operator=(const BandPool&) = delete;

  static constexpr int kMaxBands = 8;

  // The pool of the process, made on first use and never ended: one thread
  // per core but one (left for whatever feeds the segments), at most kMaxBands.
  static BandPool& Shared();

  // The threads that take pieces, the caller's included.
  int Bands() const { return fBands; }

  // Runs work(context, piece) once for every piece from 0 to pieces - 1, at
  // once on the pool's threads and the calling one, and returns when all
  // have returned. False, with nothing run, while another thread's run is
  // going on.
  bool TryRun(Work work, void* context, int pieces);

  // TryRun in two halves, so that the caller can do something else while
  // the pool's threads begin: TryStart sets the pieces going and returns at
  // once (false, with nothing run, when the pool is busy); Finish, which the
  // same thread must call after a TryStart that succeeded, takes the pieces
  // left and returns when every piece has returned.
  bool TryStart(Work work, void* context, int pieces);
  void Finish();

 private:
  void _Serve();
  // Takes pieces of the current run until none is left.
  void _TakePieces();

  const int fBands;
  std::mutex fRunning;  // held by the thread whose run is going on
  // Raised once per run (and once to end the threads); the workers wait for it to change.
  std::atomic<uint32_t> fGeneration{0};
  // The pool's threads that have not left the current run yet. A run ends
  // only when they all have, so none is still at one when the next begins.
  std::atomic<int> fPending{0};
  // The next piece of the current run to take.
  std::atomic<int> fNext{0};
  bool fQuit = false;
  // The current run, written before fGeneration is raised.
  Work fWork = nullptr;
  void* fContext = nullptr;
  int fPieces = 0;
  std::vector<std::thread> fThreads;
};

}  // namespace raster
