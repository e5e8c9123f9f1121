// TestCanvas: a small pixel buffer for the painter's tests.
#pragma once

#include <Surface.h>

#include <cstdint>
#include <string>
#include <vector>

// Owns its pixels (filled with `background`) and exposes them as a Surface.
class TestCanvas
{
public:
    TestCanvas(int32_t width, int32_t height, uint32_t background = 0)
        : fPixels(size_t(width) * height, background)
        , fSurface(raster::Surface::Wrap(fPixels.data(), width, height, width * 4))
    {
    }
    // A copy has pixels of its own (and the same clip).
    TestCanvas(const TestCanvas& other)
        : fPixels(other.fPixels)
        , fSurface(other.fSurface)
    {
        fSurface.bits = reinterpret_cast<uint8_t*>(fPixels.data());
    }
    TestCanvas& operator=(const TestCanvas&) = delete;

    raster::Surface& surface() { return fSurface; }
    const raster::Surface& surface() const { return fSurface; }
    uint32_t At(int32_t x, int32_t y) const { return fSurface.PixelAt(x, y); }
    void Set(int32_t x, int32_t y, uint32_t value) { fSurface.Row(y)[x] = value; }
    const std::vector<uint32_t>& pixels() const { return fPixels; }

    // One line per row, '#' where the pixel equals `ink`, '.' elsewhere.
    std::string Art(uint32_t ink) const
    {
        std::string art;
        for (int32_t y = 0; y < fSurface.height; ++y) {
            for (int32_t x = 0; x < fSurface.width; ++x)
                art += At(x, y) == ink ? '#' : '.';
            art += '\n';
        }
        return art;
    }

private:
    std::vector<uint32_t> fPixels;
    raster::Surface fSurface;
};
