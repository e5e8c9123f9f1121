#include "ColourMap.h"

#include <immintrin.h>

#include <cstring>

namespace raster {

__attribute__((target("avx512f,avx512bw"))) void ColourMap::Make(
    const Surface& surface, const IntRect& area, uint32_t colour)
{
    _Place(area, true);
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

void ColourMap::Clear(const IntRect& area)
{
    _Place(area, false);
}

void ColourMap::_Place(const IntRect& area, bool fill)
{
    left = area.left - kMargin;
    top = area.top - kMargin;
    right = area.right + kMargin;
    bottom = area.bottom + kMargin;
    const size_t width = size_t(right - left + 1);
    stride = (width + 7) / 8 + 4;
    bytes.assign(stride * size_t(bottom - top + 1), 0xFF);
    if (fill)
        return;
    // The area's first pixel is bit kMargin of its row, on a byte boundary; its bits up to the
    // last whole byte are cleared, and those of a last part byte.
    const size_t pixels = size_t(area.Width());
    for (int32_t y = area.top; y <= area.bottom; ++y) {
        uint8_t* bits = bytes.data() + size_t(y - top) * stride + kMargin / 8;
        std::memset(bits, 0, pixels / 8);
        if (pixels % 8 != 0)
            bits[pixels / 8] = uint8_t(0xFF << (pixels % 8));
    }
}

} // namespace raster
