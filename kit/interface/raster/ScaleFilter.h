// ScaleFilter: the stretching blits behind Painter::ScaleBlit.
#pragma once

#include <cstdint>

#include "IntRect.h"
#include "Surface.h"

namespace raster {

// Painter::ScaleBlit's two samplers (their rules are documented there).
// `from` must lie inside the source's bounds and be non-empty; only the part
// of destRect inside the target's drawable rectangle is computed.
class ScaleFilter
{
public:
    // Separable filter: box where an axis shrinks, nearest where it grows.
    // The filtered pixels replace the target's, or with `blend` are mixed over
    // them by their own alpha as BlitMode::kBlend does.
    static void Filter(const Surface& source, const IntRect& from, const Surface& target,
        const IntRect& destRect, bool blend);
    // Nearest source pixel, skipping those equal to `transparent`.
    static void Nearest(const Surface& source, const IntRect& from, const Surface& target,
        const IntRect& destRect, uint32_t transparent);
};

} // namespace raster
