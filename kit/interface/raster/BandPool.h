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
class BandPool
{
public:
    // The work of one piece: piece runs from 0 to the run's pieces - 1.
    using Work = void (*)(void* context, int piece);

    // A pool of `bands` threads, the caller's included, cut to 1 to kMaxBands:
    // that many less one threads are made, or as many as can be had.
    explicit BandPool(int bands);
    // Ends the threads; no run may be going on.
    ~BandPool();
    BandPool(const BandPool&) = delete;
    BandPool& operator=(const BandPool&) = delete;

    // With a drawing's three threads that make points and its feed, eleven bands fill fifteen
    // cores: at pen 10 the longest curve took 130 ms against 153 ms with eight, for a tenth
    // more processor time.
    static constexpr int kMaxBands = 11;
    static constexpr int kMaxPieces = 0xFFFF;

    // The pool of the process, made on first use and never ended: one thread
    // per core but one (left for whatever feeds the segments), at most kMaxBands.
    static BandPool& Shared();

    // The threads that take pieces, the caller's included.
    int Bands() const { return fBands; }

    // Runs work(context, piece) once for every piece from 0 to pieces - 1
    // (at most kMaxPieces), at once on the pool's threads and the calling one,
    // and returns when all have returned. False, with nothing run, while another thread's run is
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
    // Takes pieces of run `run` until none is left or another run has begun.
    void _TakePieces(uint32_t run);

    int fBands;
    std::mutex fRunning; // held by the thread whose run is going on
    // Raised once per run (and once to end the threads); the workers wait for it to change.
    std::atomic<uint32_t> fGeneration {0};
    // The current run's number, next piece and count of pieces in one word, so
    // that a thread takes only pieces of the run it woke for: one that wakes
    // late, after that run has ended, finds another number and takes nothing.
    // A run thus ends once its pieces have, whether or not every thread has
    // woken meanwhile.
    std::atomic<uint64_t> fState {0};
    // The pieces of the current run that have returned.
    std::atomic<int> fDone {0};
    std::atomic<bool> fQuit {false};
    // The current run's work, written before its state.
    Work fWork = nullptr;
    void* fContext = nullptr;
    std::vector<std::thread> fThreads;
};

} // namespace raster
