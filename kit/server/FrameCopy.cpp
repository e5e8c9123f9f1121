/*
 * Clips dirty rectangles to the frame, then copies them row by row, as the two buffers may differ
 * in stride.
 */
#include "FrameCopy.h"

#include <algorithm>
#include <cstring>

namespace server {

std::vector<ServerRect> ClipDirtyRects(const ServerRect* dirty, int32 dirtyCount, int32 width, int32 height)
{
    std::vector<ServerRect> clipped;
    if (width <= 0 || height <= 0)
        return clipped;
    if (dirty == nullptr) {
        clipped.push_back({0, 0, width - 1, height - 1});
        return clipped;
    }
    for (int32 i = 0; i < dirtyCount; i++) {
        ServerRect r = dirty[i];
        r.left = std::max(r.left, int32(0));
        r.top = std::max(r.top, int32(0));
        r.right = std::min(r.right, width - 1);
        r.bottom = std::min(r.bottom, height - 1);
        // Edges are inclusive: at width 100, a rectangle from 90 to 120 ends at 99, while one from
        // 100 to 120 has left 100 past right 99 and is dropped.
        if (r.left <= r.right && r.top <= r.bottom)
            clipped.push_back(r);
    }
    return clipped;
}

void CopyRects(uint8* target, int32 targetStride, const uint8* source, int32 sourceStride,
    const std::vector<ServerRect>& rects)
{
    for (const ServerRect& r : rects) {
        const size_t rowBytes = size_t(r.right - r.left + 1) * 4;
        for (int32 y = r.top; y <= r.bottom; y++) {
            // Widened to size_t before multiplying, so large offsets don't overflow int32.
            std::memcpy(target + size_t(y) * targetStride + size_t(r.left) * 4,
                source + size_t(y) * sourceStride + size_t(r.left) * 4, rowBytes);
        }
    }
}

} // namespace server
