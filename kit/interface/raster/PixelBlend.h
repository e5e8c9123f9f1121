// PixelBlend: the exact integer mix shared by BlitMode::kBlend and text.
#pragma once

#include <cstdint>

namespace raster {

// round(x / 255) for x in 0..65025, without a division.
inline uint32_t DivideBy255(uint32_t x)
{
    x += 128;
    return (x + (x >> 8)) >> 8;
}

// Mixes `source` over `dest` with weight a (0..255): each colour channel is
// round((s * a + d * (255 - a)) / 255) and the alpha is source over,
// round(a + alpha(d) * (255 - a) / 255). `source`'s own alpha is ignored;
// the caller folds it into a.
inline uint32_t BlendPixel(uint32_t dest, uint32_t source, uint32_t a)
{
    const uint32_t inverse = 255 - a;
    const uint32_t blue = DivideBy255((source & 0xFF) * a + (dest & 0xFF) * inverse);
    const uint32_t green = DivideBy255((source >> 8 & 0xFF) * a + (dest >> 8 & 0xFF) * inverse);
    const uint32_t red = DivideBy255((source >> 16 & 0xFF) * a + (dest >> 16 & 0xFF) * inverse);
    const uint32_t alpha = DivideBy255(255 * a + (dest >> 24) * inverse);
    return alpha << 24 | red << 16 | green << 8 | blue;
}

} // namespace raster
