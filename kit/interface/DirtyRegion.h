// DirtyRegion: the parts of a window that wait to be painted or presented.
#pragma once

#include "raster/IntRect.h"

#include <vector>

namespace kit {

// A small set of pixel rectangles whose union is the region. Rectangles that
// overlap or touch are merged into their bounding box, so the set stays short and
// its rectangles never overlap; past kMaxRects everything becomes one bounding
// box. The region may thus grow a little beyond what was included, never shrink.
class DirtyRegion
{
public:
    static constexpr size_t kMaxRects = 16;

    void Include(const raster::IntRect& rect);
    void Clear() { fRects.clear(); }
    bool IsEmpty() const { return fRects.empty(); }
    const std::vector<raster::IntRect>& Rects() const { return fRects; }
    raster::IntRect Bounds() const;

private:
    std::vector<raster::IntRect> fRects;
};

} // namespace kit
