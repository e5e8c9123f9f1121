// Copying the dirty parts of a presented frame into a window's stored copy; shared by the
// backends so that every screen clips and copies frames the same way.
#pragma once

#include "DisplayServer.h"

#include <vector>

namespace server {

// The rectangles of `dirty` (nullptr: the whole frame) clipped to a width x height frame;
// empty ones are left out.
std::vector<ServerRect> ClipDirtyRects(const ServerRect* dirty, int32 dirtyCount, int32 width, int32 height);

// Copies `rects` (already clipped to both buffers) of 4-byte pixels from `source` to `target`.
void CopyRects(uint8* target, int32 targetStride, const uint8* source, int32 sourceStride,
    const std::vector<ServerRect>& rects);

} // namespace server
