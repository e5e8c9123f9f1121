// SpanFill: storing one colour into a run of pixels, the painter's inner loop.
#pragma once

#include <emmintrin.h>

#include <cstddef>
#include <cstdint>

namespace raster {

// Sets count pixels from `pixels` on to `color`. Short runs, the common case
// for thick pens, are written with a fixed set of overlapping stores rather
// than a loop whose length the processor would have to guess.
inline void FillSpan(uint32_t* pixels, size_t count, uint32_t color) {
  if (count <= 3) {
    if (count == 0) return;
    pixels[0] = color;
    pixels[count / 2] = color;
    pixels[count - 1] = color;
    return;
  }
  const __m128i value = _mm_set1_epi32(static_cast<int>(color));
  __m128i* const last = reinterpret_cast<__m128i*>(pixels + count - 4);
  if (count <= 8) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(pixels), value);
    _mm_storeu_si128(last, value);
    return;
  }
  for (size_t i = 0; i + 4 < count; i += 4) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(pixels + i), value);
  }
  _mm_storeu_si128(last, value);
}

}  // namespace raster
