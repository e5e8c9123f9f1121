// SpanFill: storing one colour into a run of pixels, the painter's inner loop.
#pragma once

#include <emmintrin.h>

#include <cstddef>
#include <cstdint>

namespace raster {

// Sets count pixels from `pixels` on to `color`. Runs of four or more are
// written sixteen bytes at a time, the last store overlapping the previous
// ones instead of a scalar tail.
inline void FillSpan(uint32_t* pixels, size_t count, uint32_t color) {
  if (count < 4) {
    for (size_t i = 0; i < count; ++i) pixels[i] = color;
    return;
  }
  const __m128i value = _mm_set1_epi32(static_cast<int>(color));
  size_t i = 0;
  for (; i + 4 <= count; i += 4) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(pixels + i), value);
  }
  if (i < count) _mm_storeu_si128(reinterpret_cast<__m128i*>(pixels + count - 4), value);
}

}  // namespace raster
