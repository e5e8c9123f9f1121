// Surface: the pixels the painter and the text renderer draw into.
#pragma once

#include <cstdint>

#include "IntRect.h"

namespace raster {

// A pixel is 4 bytes in memory order blue, green, red, alpha; read as a
// uint32_t on a little-endian machine it is 0xAARRGGBB. Colours are passed
// to the painter in that packed form.
constexpr uint32_t PackColor(uint8_t red, uint8_t green, uint8_t blue, uint8_t alpha = 255)
{
    return uint32_t(alpha) << 24 | uint32_t(red) << 16 | uint32_t(green) << 8 | blue;
}

// A view of pixel memory owned by someone else (a bitmap, a window's back
// buffer). Copying a Surface copies the view, never the pixels.
//
// `clip` limits every drawing operation: a pixel outside clip, or outside
// 0..width-1 x 0..height-1, is never written. A clip region of several
// rectangles is drawn by repeating the operation once per rectangle.
struct Surface
{
    uint8_t* bits = nullptr; // first byte of row 0; rows are 4-byte aligned
    int32_t width = 0;
    int32_t height = 0;
    int32_t stride = 0; // bytes from one row to the next, at least 4 * width
    IntRect clip; // inclusive; Wrap() sets it to the whole surface

    // A surface over `bits` whose clip is all of it.
    static Surface Wrap(void* bits, int32_t width, int32_t height, int32_t stride)
    {
        Surface s;
        s.bits = static_cast<uint8_t*>(bits);
        s.width = width;
        s.height = height;
        s.stride = stride;
        s.clip = s.Bounds();
        return s;
    }

    IntRect Bounds() const { return IntRect {0, 0, width - 1, height - 1}; }
    // The pixels operations may write: clip within the bounds.
    IntRect DrawableRect() const { return clip.Intersect(Bounds()); }

    uint32_t* Row(int32_t y) const { return reinterpret_cast<uint32_t*>(bits + intptr_t(y) * stride); }
    // Unchecked single-pixel access, for tests and slow paths.
    uint32_t PixelAt(int32_t x, int32_t y) const { return Row(y)[x]; }
};

} // namespace raster
