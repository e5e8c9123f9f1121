// BFont: a typeface at a size, measured and drawn by the kit's text renderer.
#pragma once

#include <SupportDefs.h>

namespace raster {
class FontFace;
}

struct font_height
{
    float ascent; // baseline to the top of the tallest glyphs
    float descent; // baseline to the bottom of the lowest glyphs
    float leading; // extra space between two lines
};

// Face flags for SetFace / Face.
const uint16 B_REGULAR_FACE = 0x0040;
const uint16 B_BOLD_FACE = 0x0020;

// A font is a small value: a face (regular or bold DejaVu Sans, or the best sans
// fontconfig offers) and a size in pixels. Copies are cheap and independent. All
// methods are safe from any thread; the faces are shared and guarded by the renderer.
class BFont
{
public:
    BFont(); // the plain font
    BFont(const BFont& font) = default;
    BFont& operator=(const BFont& font) = default;

    void SetSize(float size); // pixels; values below 1 become 1
    float Size() const { return fSize; }

    // B_BOLD_FACE chooses the bold face, anything else the regular one.
    void SetFace(uint16 face);
    uint16 Face() const;

    float StringWidth(const char* string) const; // UTF-8, nullptr-terminated
    float StringWidth(const char* string, int32 length) const; // the first `length` bytes
    void GetHeight(font_height* height) const;

    bool operator==(const BFont& other) const;
    bool operator!=(const BFont& other) const { return !(*this == other); }

    // Kit-internal: the renderer's face, nullptr when no font file exists at all
    // (then widths are 0 and nothing is drawn).
    raster::FontFace* RenderFace() const;

private:
    bool fBold;
    float fSize;
};

// 12 pixels regular, 12 pixels bold, and 12 pixels regular for fixed text (there is
// no monospaced face in the look; the fixed font is the plain one).
extern const BFont* be_plain_font;
extern const BFont* be_bold_font;
extern const BFont* be_fixed_font;
