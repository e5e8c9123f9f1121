/*
 * Answers questions about the headless screen from composed screenshots. PixelAt() and
 * CountPixels() take a fresh one per call, so one count works on a single frozen picture while two
 * calls may see different ones.
 */
#include "ScreenReader.h"

#include "HeadlessDisplay.h"

#include <cmath>

namespace harness {

namespace {

    rgb_color ColorOf(uint32 pixel)
    {
        // Alpha sits in the top byte, then red, green and blue: 0xff102030 gives red 0x10, green
        // 0x20, blue 0x30 and alpha 0xff.
        return make_color(uint8(pixel >> 16), uint8(pixel >> 8), uint8(pixel), uint8(pixel >> 24));
    }

} // namespace

HeadlessImage ScreenReader::Screenshot() const
{
    return HeadlessDisplay::Screen().Screenshot();
}

bool ScreenReader::SaveScreenshot(const std::string& path) const
{
    return HeadlessDisplay::Screen().WriteScreenshot(path) == B_OK;
}

rgb_color ScreenReader::PixelAt(BPoint screen) const
{
    HeadlessImage image = Screenshot();
    return ColorOf(image.Pixel(int32(std::lround(screen.x)), int32(std::lround(screen.y))));
}

int32 ScreenReader::CountPixels(BRect screenRect, rgb_color color) const
{
    return CountPixels(screenRect, [color](rgb_color c) {
        return c.red == color.red && c.green == color.green && c.blue == color.blue;
    });
}

int32 ScreenReader::CountPixels(BRect screenRect, const std::function<bool(rgb_color)>& test) const
{
    HeadlessImage image = Screenshot();
    int32 count = 0;
    // Both edges belong to the rectangle, and fractions shrink it to whole pixels inside: left 1.5
    // and right 4.2 cover columns 2, 3 and 4.
    for (int32 y = int32(std::ceil(screenRect.top)); y <= int32(std::floor(screenRect.bottom)); y++) {
        for (int32 x = int32(std::ceil(screenRect.left)); x <= int32(std::floor(screenRect.right)); x++) {
            // Parts of the rectangle beyond the screen count as no match.
            if (x < 0 || y < 0 || x >= image.width || y >= image.height)
                continue;
            if (test(ColorOf(image.Pixel(x, y))))
                count++;
        }
    }
    return count;
}

} // namespace harness
