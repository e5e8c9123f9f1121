/*
 * Holds a font as a bold flag and a size, and answers measurements from them. Each measuring call
 * looks the face up again through RenderFace, so a font stores no pointer to it, and a missing
 * face gives zeros.
 */
#include <Font.h>

#include "raster/FontFace.h"

#include <cmath>
#include <cstring>

namespace {

constexpr float kDefaultSize = 12.0f;

// The shared fonts are plain values made at start-up; their faces are looked up
// on first use, so making them costs nothing and needs no font file.
BFont MakeFont(bool bold)
{
    BFont font;
    if (bold)
        font.SetFace(B_BOLD_FACE);
    return font;
}

const BFont sPlainFont = MakeFont(false);
const BFont sBoldFont = MakeFont(true);

} // namespace

const BFont* be_plain_font = &sPlainFont;
const BFont* be_bold_font = &sBoldFont;
const BFont* be_fixed_font = &sPlainFont;

BFont::BFont()
    : fBold(false)
    , fSize(kDefaultSize)
{
}

void BFont::SetSize(float size)
{
    if (!(size >= 1.0f)) // NaN too
        size = 1.0f;
    fSize = size;
}

void BFont::SetFace(uint16 face)
{
    // Only the bold bit counts: 0x0060, both flags together, gives bold, and Face() then reports
    // 0x0020 alone.
    fBold = (face & B_BOLD_FACE) != 0;
}

uint16 BFont::Face() const
{
    return fBold ? B_BOLD_FACE : B_REGULAR_FACE;
}

raster::FontFace* BFont::RenderFace() const
{
    return raster::FontFace::Default(fBold ? raster::FontStyle::kBold : raster::FontStyle::kRegular);
}

float BFont::StringWidth(const char* string) const
{
    if (string == nullptr)
        return 0;
    return StringWidth(string, int32(strlen(string)));
}

float BFont::StringWidth(const char* string, int32 length) const
{
    raster::FontFace* face = RenderFace();
    if (face == nullptr || string == nullptr || length <= 0)
        return 0;
    return face->StringWidth(std::string_view(string, size_t(length)), fSize);
}

void BFont::GetHeight(font_height* height) const
{
    if (height == nullptr)
        return;
    raster::FontFace* face = RenderFace();
    if (face == nullptr) {
        *height = font_height {0, 0, 0};
        return;
    }
    raster::FontMetrics metrics = face->Metrics(fSize);
    *height = font_height {metrics.ascent, metrics.descent, metrics.leading};
}

bool BFont::operator==(const BFont& other) const
{
    // Sizes are compared exactly. SetSize never stores NaN, so a font always equals its own copy,
    // and sizes 0.5 and 1 compare equal because both are stored as 1.
    return fBold == other.fBold && fSize == other.fSize;
}
