// GlyphCache: rendered glyph images of one face, keyed by glyph and size.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

namespace raster {

// Not locked: FontFace guards it with the lock of the face it draws with. Entries are shared
// pointers so that a string being painted keeps its glyphs alive even if
// another thread's insertion empties the cache meanwhile.
class GlyphCache
{
public:
    struct Glyph
    {
        int32_t left = 0; // from the pen position to the image's left column
        int32_t top = 0; // from the baseline up to the image's top row
        int32_t width = 0;
        int32_t rows = 0;
        std::vector<uint8_t> coverage; // width * rows, 0..255, row by row
    };

    // Beyond this many bytes of images the cache starts afresh.
    static constexpr size_t kBudget = 8u << 20;

    std::shared_ptr<const Glyph> Find(uint32_t glyphIndex, int32_t size) const;
    void Insert(uint32_t glyphIndex, int32_t size, std::shared_ptr<const Glyph> glyph);

private:
    static uint64_t Key(uint32_t glyphIndex, int32_t size)
    {
        return uint64_t(uint32_t(size)) << 32 | glyphIndex;
    }

    std::unordered_map<uint64_t, std::shared_ptr<const Glyph>> fGlyphs;
    size_t fBytes = 0;
};

} // namespace raster
