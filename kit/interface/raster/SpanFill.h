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
  auto store = [value](uint32_t* at) { _mm_storeu_si128(reinterpret_cast<__m128i*>(at), value); };
  store(pixels);
  store(pixels + count - 4);
  if (count <= 8) return;
  store(pixels + 4);
  store(pixels + count - 8);
  for (size_t i = 8; i + 8 < count; i += 4) store(pixels + i);
}

}  // namespace raster
