// SpanFill: storing one colour into a run of pixels, the painter's inner loop.
#pragma once

#include <emmintrin.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace raster {

// Sets count pixels from `pixels` on to `color`. Short runs, the common case
// for thick pens, are written with a fixed set of overlapping stores rather
// than a loop whose length the processor would have to guess.
inline void FillSpan(uint32_t* pixels, size_t count, uint32_t color)
{
    if (count <= 3) {
        if (count == 0)
            return;
        pixels[0] = color;
        pixels[count / 2] = color;
        pixels[count - 1] = color;
        return;
    }
    const __m128i value = _mm_set1_epi32(static_cast<int>(color));
    auto store = [value](uint32_t* at) { _mm_storeu_si128(reinterpret_cast<__m128i*>(at), value); };
    if (count <= 16) {
        // Four stores that together cover any run of 4 to 16 pixels, without a
        // branch on the length: thick pens make runs of every length in turn.
        const size_t inner = std::min<size_t>(4, count - 4);
        store(pixels);
        store(pixels + count - 4);
        store(pixels + inner);
        store(pixels + count - 4 - inner);
        return;
    }
    store(pixels);
    store(pixels + count - 4);
    store(pixels + 4);
    store(pixels + count - 8);
    for (size_t i = 8; i + 8 < count; i += 4)
        store(pixels + i);
}

} // namespace raster
