#include "DirtyRegion.h"

#include <algorithm>

namespace kit {

namespace {

    // True when the rectangles overlap or share an edge, so that merging them into
    // their bounding box adds no pixel that is far from either.
    bool Touch(const raster::IntRect& a, const raster::IntRect& b)
    {
        return int64_t(a.left) <= int64_t(b.right) + 1 && int64_t(b.left) <= int64_t(a.right) + 1
            && int64_t(a.top) <= int64_t(b.bottom) + 1 && int64_t(b.top) <= int64_t(a.bottom) + 1;
    }

    raster::IntRect Join(const raster::IntRect& a, const raster::IntRect& b)
    {
        return raster::IntRect {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
            std::max(a.bottom, b.bottom)};
    }

} // namespace

void DirtyRegion::Include(const raster::IntRect& rect)
{
    if (!rect.IsValid())
        return;
    raster::IntRect grown = rect;
    // Merging can make the box touch rectangles it did not touch before, so
    // repeat until nothing more joins.
    bool merged = true;
    while (merged) {
        merged = false;
        for (size_t i = 0; i < fRects.size(); i++) {
            if (Touch(fRects[i], grown)) {
                grown = Join(fRects[i], grown);
                fRects.erase(fRects.begin() + i);
                merged = true;
                break;
            }
        }
    }
    fRects.push_back(grown);
    if (fRects.size() > kMaxRects) {
        raster::IntRect all = Bounds();
        fRects.assign(1, all);
    }
}

raster::IntRect DirtyRegion::Bounds() const
{
    if (fRects.empty())
        return raster::IntRect {};
    raster::IntRect all = fRects.front();
    for (const raster::IntRect& r : fRects)
        all = Join(all, r);
    return all;
}

} // namespace kit
