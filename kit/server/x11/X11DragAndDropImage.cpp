/*
 * Blends a picture over a copy of the screen beneath it, giving opaque pixels. The part on the
 * screen is read once with XGetImage, and each pixel is then mixed by its alpha. If the screen
 * cannot be read, black is used instead.
 */
#include "X11DragAndDropImage.h"

#include "X11ErrorTrap.h"

#include <X11/Xutil.h>

#include <algorithm>
#include <bit>

namespace server {

namespace {

    // One channel of a pixel of `image`, scaled to 0..255.
    uint8 Channel(unsigned long pixel, unsigned long mask)
    {
        if (mask == 0)
            return 0;
        // Works for any channel width: with mask 0x07E0 the shift is 5 and the maximum 63, so 63
        // becomes 255 and 32 becomes 129.
        const unsigned long value = (pixel & mask) >> std::countr_zero(mask);
        const unsigned long maximum = mask >> std::countr_zero(mask);
        return uint8(value * 255 / maximum);
    }

} // namespace

std::vector<uint8> BlendOverScreen(
    Display* display, Window root, int left, int top, int width, int height, const std::vector<uint8>& bits)
{
    if (width <= 0 || height <= 0 || bits.size() != size_t(width) * size_t(height) * 4)
        return bits;
    // Only the part of the picture over the screen can be read.
    XWindowAttributes screen;
    if (!XGetWindowAttributes(display, root, &screen))
        return bits;
    // XGetImage fails for a rectangle that leaves the screen. With left = -10 and width = 64,
    // columns 0 to 54 (exclusive) are read.
    const int x0 = std::max(left, 0), y0 = std::max(top, 0);
    const int x1 = std::min(left + width, screen.width), y1 = std::min(top + height, screen.height);
    XImage* under = nullptr;
    if (x0 < x1 && y0 < y1) {
        X11ErrorTrap trap(display);
        under = XGetImage(display, root, x0, y0, unsigned(x1 - x0), unsigned(y1 - y0), AllPlanes, ZPixmap);
        if (trap.Failed() && under != nullptr) {
            XDestroyImage(under);
            under = nullptr;
        }
    }
    std::vector<uint8> blended(bits.size());
    for (int y = 0; y < height; y++) {
        for (int x = 0; x < width; x++) {
            const size_t at = (size_t(y) * size_t(width) + size_t(x)) * 4;
            uint8 below[3] = {0, 0, 0};
            const int sx = left + x, sy = top + y;
            if (under != nullptr && sx >= x0 && sx < x1 && sy >= y0 && sy < y1) {
                const unsigned long pixel = XGetPixel(under, sx - x0, sy - y0);
                below[0] = Channel(pixel, under->blue_mask);
                below[1] = Channel(pixel, under->green_mask);
                below[2] = Channel(pixel, under->red_mask);
            }
            const unsigned alpha = bits[at + 3];
            // The colours are not premultiplied, and adding 127 rounds to the nearest value. Alpha
            // 128 with 200 over 100 gives (25600 + 12700 + 127) / 255 = 150.
            for (int c = 0; c < 3; c++)
                blended[at + c] = uint8((bits[at + c] * alpha + below[c] * (255 - alpha) + 127) / 255);
            blended[at + 3] = 255;
        }
    }
    if (under != nullptr)
        XDestroyImage(under);
    return blended;
}

} // namespace server
