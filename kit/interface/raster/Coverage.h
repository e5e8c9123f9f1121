// Coverage: which pixels of an area a piece of a stroke covers, one bit a pixel.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "IntRect.h"

namespace raster {

// The bits of one row lie in whole 64-bit words, bit i of word w for column
// area.left + 64 w + i.
struct Coverage
{
    uint64_t* words = nullptr;
    size_t wordsPerRow = 0;
    IntRect area;

    uint64_t* Row(int32_t y) const { return words + size_t(y - area.top) * wordsPerRow; }

    // Marks the pixels left..right of row y, all inside the area.
    void Span(int32_t y, int32_t left, int32_t right)
    {
        uint64_t* row = Row(y);
        const int32_t from = left - area.left, to = right - area.left;
        const int32_t first = from >> 6, last = to >> 6;
        const uint64_t head = ~uint64_t(0) << (from & 63), tail = ~uint64_t(0) >> (63 - (to & 63));
        if (first == last) {
            row[first] |= head & tail;
            return;
        }
        row[first] |= head;
        std::fill(row + first + 1, row + last, ~uint64_t(0));
        row[last] |= tail;
    }

    // Marks pixel (x, y), inside the area.
    void Point(int32_t x, int32_t y)
    {
        const int32_t at = x - area.left;
        Row(y)[at >> 6] |= uint64_t(1) << (at & 63);
    }
};

} // namespace raster
