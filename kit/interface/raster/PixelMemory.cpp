#include "PixelMemory.h"

#include <sys/mman.h>
#include <sys/resource.h>

#include <array>
#include <cstring>
#include <mutex>
#include <new>
#include <utility>

namespace raster {

namespace {

    constexpr size_t kPage = 4096;
    constexpr size_t kHugePage = size_t(2) << 20;
    // Smaller blocks come from the heap, where they may share pages that are already mapped in.
    constexpr size_t kOwnMapping = size_t(256) << 10;
    // Blocks from this size are placed in huge pages: at most four times their own size.
    constexpr size_t kHugeFrom = kHugePage / 4;

    size_t RoundUp(size_t n, size_t unit)
    {
        return (n + unit - 1) / unit * unit;
    }

    // Under a limit of address space a block is mapped at its own size: rounded up to huge pages,
    // each picture would take up to a megabyte and a half more of the limit.
    bool HugePagesFit()
    {
        static const bool fit = [] {
            rlimit limit {};
            return getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur == RLIM_INFINITY;
        }();
        return fit;
    }

    // A block of whole huge pages on a boundary of their size: one more is mapped, and the ends
    // given back. nullptr when the address space can't be had.
    uint8_t* MapHuge(size_t mapped)
    {
        const size_t asked = mapped + kHugePage;
        void* block = mmap(nullptr, asked, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (block == MAP_FAILED)
            return nullptr;
        uint8_t* start = static_cast<uint8_t*>(block);
        uint8_t* aligned = reinterpret_cast<uint8_t*>(RoundUp(reinterpret_cast<uintptr_t>(start), kHugePage));
        if (aligned > start)
            munmap(start, size_t(aligned - start));
        if (start + asked > aligned + mapped)
            munmap(aligned + mapped, size_t(start + asked - (aligned + mapped)));
        madvise(aligned, mapped, MADV_HUGEPAGE);
        return aligned;
    }

    // Blocks in huge pages that are given back are kept for the next ones of their size, a few
    // of them: a drawing makes its layer anew each time, and half of the longest curve's
    // drawings waited some 10 ms for a fresh layer's huge page to be cleared, where the host
    // of this virtual machine had taken the memory back; a block kept is only cleared here.
    class KeptBlocks
    {
    public:
        static KeptBlocks& Get()
        {
            // Never destroyed: a block may be given back as the process exits.
            static KeptBlocks* const kept = new KeptBlocks;
            return *kept;
        }

        // A kept block of `mapped` bytes, or nullptr.
        uint8_t* Take(size_t mapped)
        {
            std::lock_guard<std::mutex> lock(fMutex);
            for (size_t k = 0; k < fCount; ++k) {
                if (fBlocks[k].mapped == mapped) {
                    uint8_t* bytes = fBlocks[k].bytes;
                    std::move(fBlocks.begin() + k + 1, fBlocks.begin() + fCount, fBlocks.begin() + k);
                    fCount--;
                    return bytes;
                }
            }
            return nullptr;
        }

        struct Block
        {
            uint8_t* bytes;
            size_t mapped;
        };

        // Keeps the block; returns the one given back longest ago where as many are kept as
        // may be, for the caller to unmap, and else no block.
        Block Keep(uint8_t* bytes, size_t mapped)
        {
            std::lock_guard<std::mutex> lock(fMutex);
            Block oldest {};
            if (fCount == fBlocks.size()) {
                oldest = fBlocks[0];
                std::move(fBlocks.begin() + 1, fBlocks.end(), fBlocks.begin());
                fCount--;
            }
            fBlocks[fCount++] = {bytes, mapped};
            return oldest;
        }

    private:
        std::mutex fMutex;
        std::array<Block, 4> fBlocks {};
        size_t fCount = 0;
    };

} // namespace

PixelMemory::PixelMemory(size_t length)
{
    if (length < kOwnMapping) {
        fBytes = new (std::nothrow) uint8_t[length]();
        return;
    }
    size_t mapped = RoundUp(length, kHugePage);
    const bool huge = length >= kHugeFrom && HugePagesFit();
    if (uint8_t* kept = huge ? KeptBlocks::Get().Take(mapped) : nullptr) {
        std::memset(kept, 0, length);
        fBytes = kept;
        fMapped = mapped;
        return;
    }
    uint8_t* start = huge ? MapHuge(mapped) : nullptr;
    if (start == nullptr) {
        mapped = RoundUp(length, kPage);
        void* block = mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (block == MAP_FAILED)
            return;
        start = static_cast<uint8_t*>(block);
    }
    // Where the system can't map the pages in ahead, the first writes fault them in.
    madvise(start, RoundUp(length, kPage), MADV_POPULATE_WRITE);
    fBytes = start;
    fMapped = mapped;
}

PixelMemory::~PixelMemory()
{
    reset();
}

PixelMemory::PixelMemory(PixelMemory&& other) noexcept
    : fBytes(std::exchange(other.fBytes, nullptr))
    , fMapped(std::exchange(other.fMapped, 0))
{
}

PixelMemory& PixelMemory::operator=(PixelMemory&& other) noexcept
{
    if (this != &other) {
        reset();
        fBytes = std::exchange(other.fBytes, nullptr);
        fMapped = std::exchange(other.fMapped, 0);
    }
    return *this;
}

void PixelMemory::reset()
{
    if (fMapped == 0) {
        delete[] fBytes;
    } else if (fMapped % kHugePage == 0 && HugePagesFit()) {
        const KeptBlocks::Block given = KeptBlocks::Get().Keep(fBytes, fMapped);
        if (given.bytes != nullptr)
            munmap(given.bytes, given.mapped);
    } else {
        munmap(fBytes, fMapped);
    }
    fBytes = nullptr;
    fMapped = 0;
}

} // namespace raster
