// PixelMemory: zeroed memory for a picture's pixels, mapped in before it is handed over.
#pragma once

#include <cstddef>
#include <cstdint>

namespace raster {

// A fresh page of memory costs a fault of 2 to 3 us to map in on its first write, which for
// the back buffer and the drawing's picture of a starting program is a third of a millisecond
// a megabyte. Large blocks are therefore mapped on their own and mapped in at once, and those
// of at least a quarter of a huge page are placed in huge pages where the system offers them, which
// map in a megabyte in about a twentieth of that time. A block of 1 MB then takes 2 MB where
// huge pages are in use, and a picture of 20 layers 20 MB more; under a limit of address
// space, blocks are mapped at their own size. A few blocks in huge pages that are given back
// are kept for the next ones of their size, which are then only cleared.
class PixelMemory
{
public:
    PixelMemory() = default;
    // `length` zeroed bytes, or nothing when they can't be had.
    explicit PixelMemory(size_t length);
    ~PixelMemory();
    PixelMemory(PixelMemory&& other) noexcept;
    PixelMemory& operator=(PixelMemory&& other) noexcept;
    PixelMemory(const PixelMemory&) = delete;
    PixelMemory& operator=(const PixelMemory&) = delete;

    uint8_t* get() const { return fBytes; }
    explicit operator bool() const { return fBytes != nullptr; }
    void reset();

private:
    uint8_t* fBytes = nullptr;
    size_t fMapped = 0; // the length of the block's own mapping; 0 for one from the heap
};

} // namespace raster
