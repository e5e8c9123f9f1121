// ScreenReader: what the headless screen shows: screenshots and single pixels.
#pragma once

#include <GraphicsDefs.h>
#include <HeadlessScreen.h>
#include <Point.h>

#include <functional>
#include <string>

namespace harness {

class ScreenReader
{
public:
    // All visible windows composed as the screen shows them.
    HeadlessImage Screenshot() const;
    // Writes the screenshot as a PNG file; false when it cannot be written.
    bool SaveScreenshot(const std::string& path) const;
    // The colour at a screen point (alpha as the frame holds it).
    rgb_color PixelAt(BPoint screen) const;
    // How many pixels inside `screenRect` have exactly `color` (alpha ignored).
    int32 CountPixels(BRect screenRect, rgb_color color) const;
    // How many pixels inside `screenRect` satisfy `test` (antialiased text, say).
    int32 CountPixels(BRect screenRect, const std::function<bool(rgb_color)>& test) const;
};

} // namespace harness
