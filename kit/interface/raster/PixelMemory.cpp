#include "PixelMemory.h"

#include <sys/mman.h>
#include <sys/resource.h>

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

} // namespace

PixelMemory::PixelMemory(size_t length)
{
    if (length < kOwnMapping) {
        fBytes = new (std::nothrow) uint8_t[length]();
        return;
    }
    size_t mapped = RoundUp(length, kHugePage);
    uint8_t* start = length >= kHugeFrom && HugePagesFit() ? MapHuge(mapped) : nullptr;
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
    if (fMapped != 0)
        munmap(fBytes, fMapped);
    else
        delete[] fBytes;
    fBytes = nullptr;
    fMapped = 0;
}

} // namespace raster
