// Comparisons of two pictures by their pixels, for the tests of the renderer and the SVG.
#pragma once

#include <Bitmap.h>

#include <cstdint>
#include <string>

// A pixel's red, green and blue, the alpha byte left out.
inline uint32_t Rgb(const BBitmap* bitmap, int32_t x, int32_t y)
{
    const uint8_t* p = static_cast<const uint8_t*>(bitmap->Bits()) + y * bitmap->BytesPerRow() + x * 4;
    return uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
}

// "" when both have the same size and every pixel the same 32-bit value (or, with rgbOnly, the
// same red, green and blue), else what differs first and how many pixels differ.
inline std::string PixelDifference(const BBitmap* a, const BBitmap* b, bool rgbOnly = false)
{
    if (a == nullptr || b == nullptr)
        return "a picture is missing";
    if (a->Bounds() != b->Bounds())
        return "the sizes differ";
    const int32_t width = a->Bounds().IntegerWidth() + 1;
    const int32_t height = a->Bounds().IntegerHeight() + 1;
    int64_t differing = 0;
    std::string first;
    for (int32_t y = 0; y < height; y++) {
        for (int32_t x = 0; x < width; x++) {
            const uint32_t pa
                = rgbOnly ? Rgb(a, x, y) : static_cast<const uint32_t*>(a->Bits())[y * width + x];
            const uint32_t pb
                = rgbOnly ? Rgb(b, x, y) : static_cast<const uint32_t*>(b->Bits())[y * width + x];
            if (pa != pb && differing++ == 0)
                first = "first at " + std::to_string(x) + "," + std::to_string(y);
        }
    }
    return differing == 0 ? "" : std::to_string(differing) + " pixels differ, " + first;
}
