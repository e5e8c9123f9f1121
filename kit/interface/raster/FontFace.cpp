#include "FontFace.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_ADVANCES_H

#include <dlfcn.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "GlyphCache.h"
#include "PixelBlend.h"
#include "Utf8Reader.h"

namespace raster {

namespace {

    using Glyph = GlyphCache::Glyph;

    constexpr float kLargestSize = 2048;
    // The widths of labels are kept, of at most so many bytes; beyond this many strings they
    // are forgotten and measured afresh.
    constexpr size_t kLongestKeptText = 128;
    constexpr size_t kMaxWidths = 4096;

    // A pixel size in FreeType's 26.6 units, or 0 for sizes that draw nothing.
    int32_t SizeUnits(float pixelSize)
    {
        if (!(pixelSize > 0))
            return 0;
        return std::max<int32_t>(
            1, static_cast<int32_t>(std::lround(std::min(pixelSize, kLargestSize) * 64)));
    }

    int32_t WholePixel(float v)
    {
        if (!std::isfinite(v))
            return 0;
        return static_cast<int32_t>(std::floor(std::clamp(v, -1.0e9f, 1.0e9f) + 0.5f));
    }

    struct Placed
    {
        std::shared_ptr<const Glyph> glyph;
        int32_t x; // pen position of the glyph, relative to the string's origin
    };

    // fontconfig is needed only where DejaVu Sans is not in its usual place. It is loaded
    // then, by its soname from the system's libraries as the loader finds those the program
    // links, so that a start does not map it and its XML parser (about half a millisecond).
    struct Fontconfig
    {
        decltype(&FcConfigCreate) configCreate;
        decltype(&FcConfigParseAndLoad) configParseAndLoad;
        decltype(&FcConfigBuildFonts) configBuildFonts;
        decltype(&FcConfigSubstitute) configSubstitute;
        decltype(&FcConfigDestroy) configDestroy;
        decltype(&FcPatternCreate) patternCreate;
        decltype(&FcPatternAddString) patternAddString;
        decltype(&FcPatternAddInteger) patternAddInteger;
        decltype(&FcPatternAddBool) patternAddBool;
        decltype(&FcDefaultSubstitute) defaultSubstitute;
        decltype(&FcFontMatch) fontMatch;
        decltype(&FcPatternGetString) patternGetString;
        decltype(&FcPatternDestroy) patternDestroy;
    };

    // The library's functions, or nullptr when it cannot be loaded; it stays loaded.
    const Fontconfig* LoadFontconfig()
    {
        static const std::optional<Fontconfig> loaded = []() -> std::optional<Fontconfig> {
            void* library = dlopen("libfontconfig.so.1", RTLD_NOW | RTLD_LOCAL);
            if (library == nullptr)
                return std::nullopt;
            bool complete = true;
            auto find = [&](auto& function, const char* name) {
                function
                    = reinterpret_cast<std::remove_reference_t<decltype(function)>>(dlsym(library, name));
                complete = complete && function != nullptr;
            };
            Fontconfig fc {};
            find(fc.configCreate, "FcConfigCreate");
            find(fc.configParseAndLoad, "FcConfigParseAndLoad");
            find(fc.configBuildFonts, "FcConfigBuildFonts");
            find(fc.configSubstitute, "FcConfigSubstitute");
            find(fc.configDestroy, "FcConfigDestroy");
            find(fc.patternCreate, "FcPatternCreate");
            find(fc.patternAddString, "FcPatternAddString");
            find(fc.patternAddInteger, "FcPatternAddInteger");
            find(fc.patternAddBool, "FcPatternAddBool");
            find(fc.defaultSubstitute, "FcDefaultSubstitute");
            find(fc.fontMatch, "FcFontMatch");
            find(fc.patternGetString, "FcPatternGetString");
            find(fc.patternDestroy, "FcPatternDestroy");
            if (!complete)
                return std::nullopt;
            return fc;
        }();
        return loaded ? &*loaded : nullptr;
    }

    // The file `config` offers for a family and weight.
    bool MatchFont(const Fontconfig& fc, FcConfig* config, const char* family, int weight, std::string* path)
    {
        FcPattern* pattern = fc.patternCreate();
        fc.patternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family));
        fc.patternAddInteger(pattern, FC_WEIGHT, weight);
        fc.patternAddBool(pattern, FC_SCALABLE, FcTrue);
        fc.configSubstitute(config, pattern, FcMatchPattern);
        fc.defaultSubstitute(pattern);
        FcResult result;
        FcPattern* match = fc.fontMatch(config, pattern, &result);
        fc.patternDestroy(pattern);
        if (match == nullptr)
            return false;
        FcChar8* file = nullptr;
        const bool found = fc.patternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file != nullptr;
        if (found)
            *path = reinterpret_cast<const char*>(file);
        fc.patternDestroy(match);
        return found;
    }

    // One FreeType face of a file, at one size at a time. A face is used by one thread at a
    // time; each has a library of its own, so that two faces are used at once.
    struct SizedFace
    {
        FT_Library library = nullptr;
        FT_Face face = nullptr;
        int32_t currentSize = 0;

        SizedFace() = default;
        SizedFace(const SizedFace&) = delete;
        SizedFace& operator=(const SizedFace&) = delete;
        ~SizedFace()
        {
            if (face != nullptr)
                FT_Done_Face(face);
            if (library != nullptr)
                FT_Done_FreeType(library);
        }

        // Opens the file: nullptr, or why it could not be opened.
        const char* Open(const std::string& path)
        {
            if (FT_Init_FreeType(&library) != 0)
                return "FreeType could not start";
            if (FT_New_Face(library, path.c_str(), 0, &face) != 0) {
                face = nullptr;
                return "not a font file FreeType can read";
            }
            return nullptr;
        }

        void UseSize(int32_t size)
        {
            if (size == currentSize)
                return;
            FT_Set_Char_Size(face, 0, size, 72, 72);
            currentSize = size;
        }

        // The lightly hinted image of a glyph; an empty one where it has none.
        std::shared_ptr<const Glyph> Render(FT_UInt index, int32_t size)
        {
            auto glyph = std::make_shared<Glyph>();
            if (face == nullptr)
                return glyph;
            UseSize(size);
            if (FT_Load_Glyph(face, index, FT_LOAD_TARGET_LIGHT) == 0) {
                FT_GlyphSlot slot = face->glyph;
                if (FT_Render_Glyph(slot, FT_RENDER_MODE_LIGHT) == 0
                    && slot->bitmap.pixel_mode == FT_PIXEL_MODE_GRAY) {
                    const FT_Bitmap& bitmap = slot->bitmap;
                    glyph->left = slot->bitmap_left;
                    glyph->top = slot->bitmap_top;
                    glyph->width = static_cast<int32_t>(bitmap.width);
                    glyph->rows = static_cast<int32_t>(bitmap.rows);
                    glyph->coverage.resize(size_t(bitmap.width) * bitmap.rows);
                    for (unsigned row = 0; row < bitmap.rows; ++row) {
                        const unsigned char* in = bitmap.buffer + ptrdiff_t(row) * bitmap.pitch;
                        std::copy(
                            in, in + bitmap.width, glyph->coverage.begin() + ptrdiff_t(row) * bitmap.width);
                    }
                }
            }
            return glyph;
        }
    };

    // Where a glyph of a string goes, before its image is looked up.
    struct Spot
    {
        FT_UInt index;
        int32_t x;
    };

} // namespace

struct FontFace::Impl
{
    std::string family;
    std::string style;
    std::string path;

    // Measuring, under `lock`: the face text is measured with, and the widths of strings
    // measured, keyed by size and text: a menu measures all its items again as each is
    // added, a control its label at every layout.
    std::mutex lock;
    SizedFace measured;
    std::unordered_map<std::string, int32_t> widths;
    // While threads render ahead (RenderAhead): how many, the glyphs of the strings measured
    // since one last looked, and the signal that there are some.
    int renderersAhead = 0;
    std::vector<std::pair<FT_UInt, int32_t>> toRender;
    std::condition_variable recorded;

    // Drawing, under `drawLock`: a face of the same file of its own, opened when first
    // needed, so that glyphs are rendered while other text is measured, and the images.
    std::mutex drawLock;
    std::optional<SizedFace> drawn;
    GlyphCache cache;

    // The advance of a glyph in whole pixels, as its image is drawn: light hinting leaves
    // advances as they are scaled, so FreeType reads them without loading the glyph, which
    // takes hinting it and is most of what drawing a glyph costs. Text is mostly measured,
    // and much of what a window measures as it is built (its menus' items) is not drawn until
    // later, if at all. Call with `lock` held.
    int32_t Advance(FT_UInt index, int32_t size)
    {
        measured.UseSize(size);
        FT_Fixed advance = 0; // 16.16
        if (FT_Get_Advance(measured.face, index, FT_LOAD_TARGET_LIGHT, &advance) != 0)
            return 0;
        const FT_Fixed units = (advance + 512) >> 10; // 26.6, as the glyph's own advance is
        return static_cast<int32_t>((units + 32) >> 6);
    }

    // The total advance of `text`. Call with `lock` held.
    int32_t Width(std::string_view text, int32_t size)
    {
        if (text.size() > kLongestKeptText)
            return Layout(text, size, nullptr);
        std::string key(reinterpret_cast<const char*>(&size), sizeof(size));
        key.append(text);
        if (const auto found = widths.find(key); found != widths.end())
            return found->second;
        const size_t recordedBefore = toRender.size();
        const int32_t width = Layout(text, size, nullptr);
        if (widths.size() >= kMaxWidths)
            widths.clear();
        widths.emplace(std::move(key), width);
        if (toRender.size() != recordedBefore)
            recorded.notify_one();
        return width;
    }

    // Places the glyphs of `text` (into `spots` when given); returns the total advance. A
    // string measured while a thread renders ahead has its glyphs recorded for it. Call with
    // `lock` held.
    int32_t Layout(std::string_view text, int32_t size, std::vector<Spot>* spots)
    {
        measured.UseSize(size);
        FT_Face face = measured.face;
        const bool kerning = FT_HAS_KERNING(face);
        Utf8Reader reader(text);
        char32_t code;
        FT_UInt previous = 0;
        int32_t pen = 0;
        while (reader.Next(&code)) {
            const FT_UInt index = FT_Get_Char_Index(face, code);
            if (kerning && previous != 0 && index != 0) {
                FT_Vector delta;
                if (FT_Get_Kerning(face, previous, index, FT_KERNING_DEFAULT, &delta) == 0) {
                    pen += static_cast<int32_t>((delta.x + 32) >> 6);
                }
            }
            if (spots != nullptr)
                spots->push_back(Spot {index, pen});
            else if (renderersAhead > 0)
                toRender.emplace_back(index, size);
            pen += Advance(index, size);
            previous = index;
        }
        return pen;
    }

    // The image of a glyph, rendered now if it is not kept yet. Call with `drawLock` held.
    std::shared_ptr<const Glyph> GlyphAt(FT_UInt index, int32_t size)
    {
        if (std::shared_ptr<const Glyph> kept = cache.Find(index, size))
            return kept;
        if (!drawn) {
            drawn.emplace();
            drawn->Open(path); // the file opened before; a face that fails now draws nothing
        }
        std::shared_ptr<const Glyph> glyph = drawn->Render(index, size);
        cache.Insert(index, size, glyph);
        return glyph;
    }
};

FontFace::FontFace(std::unique_ptr<Impl> impl)
    : fImpl(std::move(impl))
{
}

FontFace::~FontFace() = default;

std::unique_ptr<FontFace> FontFace::Open(const std::string& path, std::string* error)
{
    auto fail = [error](const char* why) {
        if (error != nullptr)
            *error = why;
        return nullptr;
    };
    auto impl = std::make_unique<Impl>();
    if (const char* why = impl->measured.Open(path))
        return fail(why);
    const FT_Face face = impl->measured.face;
    if (!FT_IS_SCALABLE(face))
        return fail("not a scalable font");
    impl->family = face->family_name != nullptr ? face->family_name : "";
    impl->style = face->style_name != nullptr ? face->style_name : "";
    impl->path = path;
    return std::unique_ptr<FontFace>(new FontFace(std::move(impl)));
}

std::unique_ptr<FontFace> FontFace::Match(std::initializer_list<const char*> families, FontStyle style)
{
    // A configuration of our own, dropped once the file is found, so that fontconfig keeps no
    // global state behind.
    const Fontconfig* fc = LoadFontconfig();
    FcConfig* config = fc != nullptr ? fc->configCreate() : nullptr;
    if (config == nullptr)
        return nullptr;
    std::unique_ptr<FontFace> face;
    if (fc->configParseAndLoad(config, nullptr, FcTrue) && fc->configBuildFonts(config)) {
        const int weight = style == FontStyle::kBold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR;
        for (const char* family : families) {
            std::string path;
            if (MatchFont(*fc, config, family, weight, &path) && (face = FontFace::Open(path)) != nullptr)
                break;
        }
    }
    fc->configDestroy(config);
    return face;
}

namespace {

    // The face of a style, as FontFace::Default describes it.
    FontFace* OpenDefault(FontStyle style)
    {
        // Where the system keeps DejaVu Sans, its file is opened directly: reading
        // fontconfig's configuration and caches takes several milliseconds, a good part
        // of a start.
        const char* const known = style == FontStyle::kBold
            ? "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"
            : "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
        std::unique_ptr<FontFace> face = FontFace::Open(known);
        if (face != nullptr && face->FamilyName() == "DejaVu Sans")
            return face.release();
        return FontFace::Match({"DejaVu Sans", "sans-serif"}, style).release();
    }

} // namespace

FontFace* FontFace::Default(FontStyle style)
{
    // Each style is opened when first asked for: the first text measured waits for one
    // font file, and another thread may open the other meanwhile.
    static std::once_flag once[2];
    static FontFace* faces[2] = {nullptr, nullptr}; // live until the process ends
    const int slot = style == FontStyle::kBold ? 1 : 0;
    std::call_once(once[slot], [style, slot] { faces[slot] = OpenDefault(style); });
    return faces[slot];
}

const std::string& FontFace::FamilyName() const
{
    return fImpl->family;
}
const std::string& FontFace::StyleName() const
{
    return fImpl->style;
}
const std::string& FontFace::Path() const
{
    return fImpl->path;
}

FontMetrics FontFace::Metrics(float pixelSize) const
{
    const int32_t size = SizeUnits(pixelSize);
    if (size == 0)
        return FontMetrics {};
    std::lock_guard<std::mutex> hold(fImpl->lock);
    fImpl->measured.UseSize(size);
    const FT_Size_Metrics& m = fImpl->measured.face->size->metrics;
    FontMetrics metrics;
    metrics.ascent = static_cast<float>(m.ascender) / 64;
    metrics.descent = static_cast<float>(-m.descender) / 64;
    metrics.leading = std::max(0.0f, static_cast<float>(m.height) / 64 - metrics.ascent - metrics.descent);
    return metrics;
}

float FontFace::StringWidth(std::string_view utf8, float pixelSize) const
{
    const int32_t size = SizeUnits(pixelSize);
    if (size == 0)
        return 0;
    std::lock_guard<std::mutex> hold(fImpl->lock);
    return static_cast<float>(fImpl->Width(utf8, size));
}

void FontFace::PrepareToDraw(std::string_view utf8, float pixelSize) const
{
    const int32_t size = SizeUnits(pixelSize);
    if (size == 0)
        return;
    std::vector<Spot> spots;
    {
        std::lock_guard<std::mutex> hold(fImpl->lock);
        fImpl->Layout(utf8, size, &spots);
    }
    for (const Spot& spot : spots) {
        // A glyph at a time, so that text drawn meanwhile waits for one glyph at most.
        std::lock_guard<std::mutex> hold(fImpl->drawLock);
        fImpl->GlyphAt(spot.index, size);
    }
}

void FontFace::RenderAhead(std::chrono::microseconds idle) const
{
    std::unique_lock<std::mutex> hold(fImpl->lock);
    ++fImpl->renderersAhead;
    for (;;) {
        if (!fImpl->recorded.wait_for(hold, idle, [this] { return !fImpl->toRender.empty(); }))
            break;
        std::vector<std::pair<FT_UInt, int32_t>> glyphs;
        glyphs.swap(fImpl->toRender);
        hold.unlock();
        for (const auto& [index, size] : glyphs) {
            std::lock_guard<std::mutex> drawing(fImpl->drawLock);
            fImpl->GlyphAt(index, size);
        }
        hold.lock();
    }
    if (--fImpl->renderersAhead == 0)
        std::vector<std::pair<FT_UInt, int32_t>>().swap(fImpl->toRender);
}

void FontFace::DrawString(const Surface& target, float x, float baseline, std::string_view utf8,
    float pixelSize, uint32_t color) const
{
    const int32_t size = SizeUnits(pixelSize);
    const uint32_t alpha = color >> 24;
    const IntRect drawable = target.DrawableRect();
    if (size == 0 || alpha == 0 || !drawable.IsValid())
        return;
    thread_local std::vector<Spot> spots;
    thread_local std::vector<Placed> placed;
    spots.clear();
    placed.clear();
    {
        std::lock_guard<std::mutex> hold(fImpl->lock);
        fImpl->Layout(utf8, size, &spots);
    }
    {
        std::lock_guard<std::mutex> hold(fImpl->drawLock);
        for (const Spot& spot : spots)
            placed.push_back(Placed {fImpl->GlyphAt(spot.index, size), spot.x});
    }
    const int64_t originX = WholePixel(x), originY = WholePixel(baseline);
    for (const Placed& p : placed) {
        const Glyph& g = *p.glyph;
        const int64_t left = originX + p.x + g.left, top = originY - g.top;
        const int64_t x0 = std::max<int64_t>(left, drawable.left);
        const int64_t x1 = std::min<int64_t>(left + g.width - 1, drawable.right);
        const int64_t y0 = std::max<int64_t>(top, drawable.top);
        const int64_t y1 = std::min<int64_t>(top + g.rows - 1, drawable.bottom);
        for (int64_t yy = y0; yy <= y1; ++yy) {
            const uint8_t* cover = g.coverage.data() + (yy - top) * g.width + (x0 - left);
            uint32_t* row = target.Row(static_cast<int32_t>(yy));
            for (int64_t xx = x0; xx <= x1; ++xx) {
                const uint32_t a = DivideBy255(uint32_t(*cover++) * alpha);
                if (a != 0)
                    row[xx] = BlendPixel(row[xx], color, a);
            }
        }
    }
    placed.clear(); // let the glyphs go
}

} // namespace raster
