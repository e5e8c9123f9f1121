#include "BandPool.h"

#include <immintrin.h>
#include <pthread.h>

#include <algorithm>
#include <chrono>
#include <system_error>

namespace raster {

namespace {

    // A thread waiting for the next run watches for it, before it sleeps, about
    // as long as it waited for the last one when that was under kLongestRunSpin,
    // and only kRunSpin otherwise: runs that follow each other within
    // microseconds (the merges of a recomposition) are caught awake, sooner than
    // a sleeping thread wakes, while a thread whose runs come further apart (the
    // batches of a stroke, between which the stroking thread hands the layer
    // over and takes its next batch) sleeps almost at once instead of burning a
    // core that the threads computing the points could use. The thread that started a run waits for pieces
    // being worked on, which end within about as long as a piece takes, so it watches up to kPiecesSpin. All
    // are times and not counts of pauses, since a pause lasts from a few to some hundred cycles by processor.
    constexpr std::chrono::microseconds kRunSpin {4};
    constexpr std::chrono::microseconds kLongestRunSpin {30};
    constexpr std::chrono::microseconds kPiecesSpin {100};
    // Pauses between two looks at the clock.
    constexpr int kPausesPerLook = 16;

    // Returns once `value` differs from `old`, which is then returned, watching it
    // for `spin` before sleeping.
    template<typename T> T AwaitChange(const std::atomic<T>& value, T old, std::chrono::microseconds spin)
    {
        T now;
        const auto until = std::chrono::steady_clock::now() + spin;
        do {
            for (int pause = 0; pause < kPausesPerLook; ++pause) {
                if ((now = value.load(std::memory_order_acquire)) != old)
                    return now;
                _mm_pause();
            }
        } while (std::chrono::steady_clock::now() < until);
        while ((now = value.load(std::memory_order_acquire)) == old)
            value.wait(old, std::memory_order_acquire);
        return now;
    }

    // The state of a run: its number, its next piece and its count of pieces.
    constexpr uint64_t kOnePiece = uint64_t(1) << 16;

    constexpr uint64_t Pack(uint32_t run, uint32_t next, uint32_t pieces)
    {
        return uint64_t(run) << 32 | uint64_t(next) << 16 | pieces;
    }
    constexpr uint32_t RunOf(uint64_t state)
    {
        return uint32_t(state >> 32);
    }
    constexpr uint32_t NextOf(uint64_t state)
    {
        return uint32_t(state >> 16) & 0xFFFF;
    }
    constexpr uint32_t PiecesOf(uint64_t state)
    {
        return uint32_t(state) & 0xFFFF;
    }

} // namespace

BandPool::BandPool(int bands)
{
    const int wanted = std::clamp(bands, 1, kMaxBands);
    fThreads.reserve(size_t(wanted - 1));
    for (int band = 1; band < wanted; ++band) {
        // Short of memory for another thread, the pool makes do with those it has.
        try {
            fThreads.emplace_back(&BandPool::_Serve, this);
        } catch (const std::system_error&) {
            break;
        }
    }
    fBands = int(fThreads.size()) + 1;
}

BandPool::~BandPool()
{
    fQuit.store(true, std::memory_order_relaxed);
    fGeneration.fetch_add(1, std::memory_order_release);
    fGeneration.notify_all();
    for (std::thread& thread : fThreads)
        thread.join();
}

BandPool& BandPool::Shared()
{
    // Never destroyed: a thread still stroking while the process exits must
    // not find the pool gone.
    static BandPool* const pool = [] {
        const int cores = static_cast<int>(std::thread::hardware_concurrency());
        return new BandPool(std::clamp(cores - 1, 1, kMaxBands));
    }();
    return *pool;
}

bool BandPool::TryRun(Work work, void* context, int pieces)
{
    if (!TryStart(work, context, pieces))
        return false;
    Finish();
    return true;
}

bool BandPool::TryStart(Work work, void* context, int pieces)
{
    if (!fRunning.try_lock())
        return false;
    fWork = work;
    fContext = context;
    fDone.store(0, std::memory_order_relaxed);
    const uint32_t run = fGeneration.load(std::memory_order_relaxed) + 1;
    fState.store(Pack(run, 0, uint32_t(std::clamp(pieces, 0, kMaxPieces))), std::memory_order_release);
    fGeneration.store(run, std::memory_order_release);
    fGeneration.notify_all();
    return true;
}

void BandPool::Finish()
{
    const uint64_t state = fState.load(std::memory_order_relaxed);
    _TakePieces(RunOf(state));
    const int pieces = int(PiecesOf(state));
    for (int done = fDone.load(std::memory_order_acquire); done != pieces;)
        done = AwaitChange(fDone, done, kPiecesSpin);
    fRunning.unlock();
}

void BandPool::_TakePieces(uint32_t run)
{
    uint64_t state = fState.load(std::memory_order_acquire);
    while (RunOf(state) == run && NextOf(state) < PiecesOf(state)) {
        // On failure the state is reloaded: another thread took the piece, or a new run began.
        if (!fState.compare_exchange_weak(
                state, state + kOnePiece, std::memory_order_acq_rel, std::memory_order_acquire)) {
            continue;
        }
        fWork(fContext, int(NextOf(state)));
        if (fDone.fetch_add(1, std::memory_order_acq_rel) + 1 == int(PiecesOf(state)))
            fDone.notify_one();
        state = fState.load(std::memory_order_acquire);
    }
}

void BandPool::_Serve()
{
    pthread_setname_np(pthread_self(), "band pool");
    using Clock = std::chrono::steady_clock;
    uint32_t seen = 0;
    std::chrono::microseconds spin = kRunSpin;
    for (;;) {
        const Clock::time_point idle = Clock::now();
        seen = AwaitChange(fGeneration, seen, spin);
        const auto waited = std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - idle);
        spin = waited < kLongestRunSpin ? waited + kRunSpin : kRunSpin;
        if (fQuit.load(std::memory_order_relaxed))
            return;
        _TakePieces(seen);
    }
}

} // namespace raster
