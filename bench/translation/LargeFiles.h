// Large picture files for the loading benchmarks, written a row at a time so that making
// them takes no memory for the picture.
#pragma once

#include <cstdint>
#include <string>

// A baseline JPEG of a smooth pattern.
bool WriteLargeJPEG(const std::string& path, uint32_t width, uint32_t height);
// A non-interlaced RGB PNG of the same pattern.
bool WriteLargePNG(const std::string& path, uint32_t width, uint32_t height);
// A GIF whose logical screen is screenSide pixels square and whose one frame, of index 0
// everywhere, is frameWidth x frameHeight.
bool WriteFrameBombGIF(
    const std::string& path, uint32_t screenSide, uint32_t frameWidth, uint32_t frameHeight, bool interlaced);
// An 8-bit run-length encoded BMP of the largest size, side x side, in runs of 255.
bool WriteRunLengthBMP(const std::string& path, uint32_t side);
