#include "ColourMap.h"

#include <immintrin.h>

#include <cstring>

namespace raster {

__attribute__((target("avx512f,avx512bw"))) void ColourMap::Make(
    const Surface& surface, const IntRect& area, uint32_t colour)
{
    left = area.left - kMargin;
    top = area.top - kMargin;
    right = area.right + kMargin;
    bottom = area.bottom + kMargin;
    const size_t width = size_t(right - left + 1);
    stride = (width + 7) / 8 + 4;
    bytes.assign(stride * size_t(bottom - top + 1), 0xFF);
    const __m512i wanted = _mm512_set1_epi32(int32_t(colour));
    const int32_t pixels = area.Width();
    for (int32_t y = area.top; y <= area.bottom; ++y) {
        const uint32_t* row = surface.Row(y) + area.left;
        // The area's first pixel is bit kMargin of the row, on a byte boundary, so each 16
        // pixels are two whole bytes; past the area's end the bits stay set.
        uint8_t* bits = bytes.data() + size_t(y - top) * stride + kMargin / 8;
        for (int32_t x = 0; x < pixels; x += 16, bits += 2) {
            const __mmask16 inside = __mmask16(pixels - x >= 16 ? 0xFFFF : (1u << (pixels - x)) - 1);
            const uint16_t same = uint16_t(
                _mm512_mask_cmpeq_epi32_mask(inside, _mm512_maskz_loadu_epi32(inside, row + x), wanted)
                | ~inside);
            std::memcpy(bits, &same, sizeof same);
        }
    }
}

} // namespace raster
