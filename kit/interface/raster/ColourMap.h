// ColourMap: which pixels of an area a stroke need not draw, a bit a pixel: those that have its
// one colour, or those that its later segments cover.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "IntRect.h"
#include "Surface.h"

namespace raster {

// The map reaches kMargin pixels beyond the area on every side, with the bits there set: those
// pixels are never drawn, so they count as done. Bit x - left of row y - top, low bits first,
// is pixel (x, y)'s.
struct ColourMap
{
    static constexpr int32_t kMargin = 16;

    std::vector<uint8_t> bytes;
    size_t stride = 0; // bytes a row, with four to spare for a 32-bit load at its last bit
    int32_t left = 0, top = 0, right = -1, bottom = -1; // the map's pixels

    // Maps the pixels of `area` of `surface` that have `colour`; needs AVX-512 (BW).
    void Make(const Surface& surface, const IntRect& area, uint32_t colour);
    // Maps none of the pixels of `area` as done, only the margin.
    void Clear(const IntRect& area);

    // The bits of the eight pixels of row y from x on, inside the map.
    uint8_t Eight(int32_t x, int32_t y) const
    {
        const uint8_t* at = bytes.data() + _ByteOf(x, y);
        return uint8_t((unsigned(at[0]) | unsigned(at[1]) << 8) >> _BitOf(x));
    }

    // Maps as done the pixels of row y, inside the area, from x on whose bits are set in `eight`.
    void Add(int32_t x, int32_t y, uint8_t eight)
    {
        uint8_t* at = bytes.data() + _ByteOf(x, y);
        const unsigned shifted = unsigned(eight) << _BitOf(x);
        at[0] = uint8_t(at[0] | shifted);
        at[1] = uint8_t(at[1] | (shifted >> 8));
    }

    // Maps as done the pixels a to b of row y, inside the area, at most 25 of them.
    void AddSpan(int32_t a, int32_t b, int32_t y)
    {
        uint8_t* at = bytes.data() + _ByteOf(a, y);
        uint32_t word;
        std::memcpy(&word, at, sizeof word);
        word |= ((uint32_t(2) << (b - a)) - 1) << _BitOf(a);
        std::memcpy(at, &word, sizeof word);
    }

private:
    // The byte that holds pixel (x, y)'s bit, and the bit's place in it.
    size_t _ByteOf(int32_t x, int32_t y) const { return size_t(y - top) * stride + size_t(x - left) / 8; }
    unsigned _BitOf(int32_t x) const { return unsigned(x - left) % 8; }

    // Places the map around `area` with the margin's bits set, and the area's too where `fill`.
    void _Place(const IntRect& area, bool fill);
};

} // namespace raster
