// Coverage: which pixels of an area a piece of a stroke covers, one byte a pixel.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "IntRect.h"

namespace raster {

// A covered pixel's byte is 1, every other 0. A byte a pixel, not a bit, so that marking a
// row's span is one store: with bits it was a load, a change and a store of a word that the
// next row's could not pass, and marking took a third of a thick stroke's time.
struct Coverage
{
    uint8_t* bytes = nullptr;
    size_t stride = 0; // bytes from one row to the next, whole 8-byte words
    IntRect area;
    // A byte a row of the area, set where the row may have a marked pixel, so that laying a
    // stroke's coverages over the target reads only those rows.
    uint8_t* marked = nullptr;

    static size_t StrideFor(const IntRect& area) { return (size_t(area.Width()) + 7) & ~size_t(7); }

    // The byte of pixel (x, y), inside the area.
    uint8_t* At(int32_t x, int32_t y) const
    {
        return bytes + size_t(y - area.top) * stride + size_t(x - area.left);
    }

    // Marks the pixels left..right of row y, all inside the area.
    void Span(int32_t y, int32_t left, int32_t right)
    {
        std::memset(At(left, y), 1, size_t(right - left) + 1);
        Row(y);
    }

    // Marks pixel (x, y), inside the area.
    void Point(int32_t x, int32_t y)
    {
        *At(x, y) = 1;
        Row(y);
    }

    // Notes that row y, inside the area, may have marked pixels.
    void Row(int32_t y) { marked[y - area.top] = 1; }
};

} // namespace raster
