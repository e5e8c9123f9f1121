// Colours, colour spaces, drawing modes and patterns of the interface kit.
#pragma once

#include <SupportDefs.h>

// A colour as four bytes. In a 32-bit pixel (B_RGB32, B_RGBA32) the bytes lie in
// memory in the order blue, green, red, alpha.
struct rgb_color
{
    uint8 red;
    uint8 green;
    uint8 blue;
    uint8 alpha;

    rgb_color& set_to(uint8 r, uint8 g, uint8 b, uint8 a = 255)
    {
        red = r;
        green = g;
        blue = b;
        alpha = a;
        return *this;
    }
    bool operator==(const rgb_color& other) const
    {
        return red == other.red && green == other.green && blue == other.blue && alpha == other.alpha;
    }
    bool operator!=(const rgb_color& other) const { return !(*this == other); }
};

inline rgb_color make_color(uint8 red, uint8 green, uint8 blue, uint8 alpha = 255)
{
    return rgb_color {red, green, blue, alpha};
}

// The transparent pixel value of 32-bit bitmaps: blue 0xFF, green 0x00, red 0xFF,
// alpha 0x00 in memory, read as a little-endian uint32. B_OP_OVER skips source pixels
// that hold exactly this value. No pen can produce it: on a B_RGB32 target every pen
// colour (strokes, fills, text) is written with alpha 255, so a stroked pixel always
// differs from it in the alpha byte. A layer is made transparent by writing this value
// into its pixels (SetBits or Bits()).
const uint32 B_TRANSPARENT_MAGIC_RGBA32 = 0x00FF00FF;

// The same value as a colour, byte for byte. As a view colour it means "no view
// colour": the window paints nothing under such a view.
constexpr rgb_color B_TRANSPARENT_COLOR = {0xFF, 0x00, 0xFF, 0x00};
const rgb_color B_TRANSPARENT_32_BIT = B_TRANSPARENT_COLOR;

// Colour spaces. Only the two 32-bit spaces hold pixels in this kit; a bitmap asked
// for another space is not valid (InitCheck() returns B_BAD_VALUE).
enum color_space {
    B_NO_COLOR_SPACE = 0x0000,
    B_RGB32 = 0x0008, // blue, green, red, unused (pens write 255 there)
    B_RGBA32 = 0x2008, // blue, green, red, alpha
    B_RGB24 = 0x0003,
    B_RGB16 = 0x0005,
    B_RGB15 = 0x0010,
    B_CMAP8 = 0x0004,
    B_GRAY8 = 0x0002,
    B_GRAY1 = 0x0001,
};

// How drawing combines with the pixels already there.
//  Pens (lines, fills): every mode writes the pen colour exactly.
//  Bitmaps: B_OP_COPY copies; B_OP_OVER copies except source pixels equal to
//  B_TRANSPARENT_MAGIC_RGBA32; B_OP_BLEND and B_OP_ALPHA mix by the source alpha.
//  The other modes draw as B_OP_COPY.
enum drawing_mode {
    B_OP_COPY,
    B_OP_OVER,
    B_OP_ERASE,
    B_OP_INVERT,
    B_OP_ADD,
    B_OP_SUBTRACT,
    B_OP_BLEND,
    B_OP_MIN,
    B_OP_MAX,
    B_OP_SELECT,
    B_OP_ALPHA,
};

// Eight rows of eight bits. The painter draws solid colours only: a pattern whose
// bits are all clear draws the low colour, any other pattern the high colour.
struct pattern
{
    uint8 data[8];
};

const pattern B_SOLID_HIGH = {{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}};
const pattern B_SOLID_LOW = {{0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}};

// An 8-bit palette: the colour of each index, the index of each colour's opposite, and the
// index of the nearest colour for every 15-bit colour, looked up as
// index_map[(red >> 3) << 10 | (green >> 3) << 5 | (blue >> 3)].
struct color_map
{
    int32 id;
    rgb_color color_list[256];
    uint8 inversion_map[256];
    uint8 index_map[32768];
};

// The palette of B_CMAP8 pixels (icons): indices 0 to 215 are a 6 x 6 x 6 colour cube
// (index 36 r + 6 g + b, each level 51 apart), 216 to 239 a ramp of greys from 10 to 240 in
// steps of 10, 240 to 254 a few colours of the kit's look, and 255 is
// B_TRANSPARENT_MAGIC_CMAP8. Nearest means the smallest squared distance in red, green and
// blue, the lower index on a tie; no colour maps to 255. Worked out when the kit is built, so
// it costs nothing at run time; safe to call from any thread.
const color_map* system_colors();

// The index that means "transparent" in a B_CMAP8 icon; its colour_list entry is
// B_TRANSPARENT_COLOR.
const uint8 B_TRANSPARENT_MAGIC_CMAP8 = 0xff;
