/*
 * Keeps a running byte total beside the map, so an insertion knows without a scan whether to empty
 * it first.
 */
#include "GlyphCache.h"

#include <utility>

namespace raster {

std::shared_ptr<const GlyphCache::Glyph> GlyphCache::Find(uint32_t glyphIndex, int32_t size) const
{
    const auto found = fGlyphs.find(Key(glyphIndex, size));
    return found == fGlyphs.end() ? nullptr : found->second;
}

void GlyphCache::Insert(uint32_t glyphIndex, int32_t size, std::shared_ptr<const Glyph> glyph)
{
    // Adding the struct's size makes even glyphs with empty coverage count towards the budget.
    const size_t bytes = glyph->coverage.size() + sizeof(Glyph);
    if (fBytes + bytes > kBudget) {
        fGlyphs.clear();
        fBytes = 0;
    }
    fBytes += bytes;
    fGlyphs[Key(glyphIndex, size)] = std::move(glyph);
}

} // namespace raster
