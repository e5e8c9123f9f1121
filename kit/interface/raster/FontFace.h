// FontFace: one scalable font file, measured and drawn with FreeType.
#pragma once

#include <chrono>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>

#include "Surface.h"

namespace raster {

struct FontMetrics
{
    float ascent = 0; // baseline to the top of the tallest glyphs, positive
    float descent = 0; // baseline to the bottom of the lowest glyphs, positive
    float leading = 0; // extra space between lines: line height - ascent - descent
};

enum class FontStyle { kRegular, kBold };

// A face renders text at any pixel size (the em size in pixels; fractional
// sizes are honoured to 1/64 pixel). Strings are UTF-8; a malformed sequence
// counts as U+FFFD and never reads past the given length. Glyph images are
// cached per face; the cache is bounded and is shared by all sizes.
//
// Every method is safe to call from several threads at once on the same face.
// Text is measured with one FreeType face of the file and glyphs are rendered
// with another, each under a lock of its own, so that a thread rendering glyphs
// does not hold up one measuring text; the painting itself happens outside both.
//
// Glyphs are hinted lightly (vertical only) and placed at whole pixels: the
// pen advances by the advance widths, which light hinting leaves as they are
// scaled, plus kerning, rounded to whole pixels, so StringWidth() is exactly
// the distance DrawString() moves.
class FontFace
{
public:
    // The shared face of a style: "DejaVu Sans" (Book or Bold) from its usual
    // file, else as Match() finds it, else the best sans-serif fontconfig offers.
    // Made on first use and alive until the process ends; nullptr only when no
    // usable font file exists at all.
    static FontFace* Default(FontStyle style);

    // The face of the first of `families` that fontconfig offers a scalable file for,
    // or nullptr. fontconfig is loaded for it, when first asked: Default() needs it only
    // where DejaVu Sans is not in its usual place.
    static std::unique_ptr<FontFace> Match(std::initializer_list<const char*> families, FontStyle style);

    // Opens a font file. Returns nullptr (and sets *error when given) if the
    // file is missing or not a font FreeType can scale.
    static std::unique_ptr<FontFace> Open(const std::string& path, std::string* error = nullptr);

    ~FontFace();
    FontFace(const FontFace&) = delete;
    FontFace& operator=(const FontFace&) = delete;

    const std::string& FamilyName() const; // e.g. "DejaVu Sans"
    const std::string& StyleName() const; // e.g. "Book", "Bold"
    const std::string& Path() const;

    FontMetrics Metrics(float pixelSize) const;

    // The advance of the whole string in pixels, kerning included.
    float StringWidth(std::string_view utf8, float pixelSize) const;

    // Renders the glyphs of `utf8` at that size ahead of the text that will draw them. The
    // first glyph drawn with a face also sets up its hinting, which goes through every
    // character of the face.
    void PrepareToDraw(std::string_view utf8, float pixelSize) const;

    // From now on records the glyphs of the text measured with this face and renders them,
    // as they come, for the text that will draw them; returns once nothing has been measured
    // for `idle`. A window being built measures what it will draw.
    void RenderAhead(std::chrono::microseconds idle) const;

    // Draws the string with its origin at (x, baseline); x and baseline are
    // rounded to whole pixels. Each glyph's antialiased coverage c (0..1),
    // scaled by the colour's own alpha, blends the colour over the target like
    // BlitMode::kBlend with a = c * alpha(color). Only pixels inside the
    // target's clip are touched.
    void DrawString(const Surface& target, float x, float baseline, std::string_view utf8, float pixelSize,
        uint32_t color) const;

private:
    struct Impl;
    explicit FontFace(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> fImpl;
};

} // namespace raster
