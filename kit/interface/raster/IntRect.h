// IntRect: the integer rectangle of the software painter.
#pragma once

#include <algorithm>
#include <cstdint>

namespace raster {

// A rectangle of pixels, inclusive on all four edges, as everywhere in the kit:
// left..right covers right - left + 1 columns. A rectangle with left > right or
// top > bottom is empty (the default one is empty).
struct IntRect
{
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = -1;
    int32_t bottom = -1;

    constexpr bool IsValid() const { return left <= right && top <= bottom; }
    // Column and row counts; 64-bit because extreme rectangles overflow 32 bits.
    constexpr int64_t Width() const { return int64_t(right) - left + 1; }
    constexpr int64_t Height() const { return int64_t(bottom) - top + 1; }

    constexpr bool Contains(int32_t x, int32_t y) const
    {
        return x >= left && x <= right && y >= top && y <= bottom;
    }

    // The common part; empty (IsValid() false) when the rectangles do not meet.
    constexpr IntRect Intersect(const IntRect& other) const
    {
        return IntRect {std::max(left, other.left), std::max(top, other.top), std::min(right, other.right),
            std::min(bottom, other.bottom)};
    }

    constexpr bool operator==(const IntRect&) const = default;
};

} // namespace raster
