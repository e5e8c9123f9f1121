// ColourMap: which pixels of an area have one colour, a bit a pixel.
#pragma once

#include <cstddef>
#include <cstdint>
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
};

} // namespace raster
