/*
 * Builds small pictures with known pixels from fixed tables. Each has 5 x 3 pixels, one table
 * entry for each in row order, except the tall one, which is made from the RGB picture.
 */
#include "ReferencePictures.h"

#include <string.h>

namespace {

const uint8 kRGB[15][3] = {
    {255, 0, 0},
    {0, 255, 0},
    {0, 0, 255},
    {255, 255, 255},
    {0, 0, 0},
    {10, 20, 30},
    {200, 100, 50},
    {255, 255, 0},
    {0, 255, 255},
    {128, 128, 128},
    {1, 120, 3},
    {250, 251, 252},
    {90, 0, 180},
    {33, 66, 99},
    {77, 88, 99},
};
const uint8 kAlpha[15] = {255, 255, 255, 255, 255, 128, 128, 128, 128, 128, 0, 64, 128, 200, 255};
// A table of its own, not kAlpha cut at a threshold: entry 11 is 255 where kAlpha has 64, and
// entry 12 is 0 where it has 128.
const uint8 kBinaryAlpha[15] = {255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 0, 255, 0, 255, 255};
const uint8 kGray[15] = {0, 64, 128, 192, 255, 1, 2, 3, 250, 254, 17, 34, 51, 68, 85};
const uint8 kBits[15] = {1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 1, 0, 0, 1};

} // namespace

Picture ReferencePicture(Reference reference)
{
    if (reference == Reference::kRGBTall) {
        Picture small = ReferencePicture(Reference::kRGB);
        Picture tall(5, 9, false);
        // Each row is repeated three times, so rows 3 to 5 all copy row 1. A row is 5 pixels of 4
        // bytes, hence 20.
        for (uint32 y = 0; y < 9; y++)
            memcpy(tall.At(0, y), small.At(0, y / 3), 20);
        return tall;
    }
    Picture picture(5, 3, reference == Reference::kRGBA || reference == Reference::kBinaryAlpha);
    for (int i = 0; i < 15; i++) {
        uint8* pixel = &picture.pixels[size_t(i) * 4];
        uint8 red = kRGB[i][0], green = kRGB[i][1], blue = kRGB[i][2], alpha = 255;
        if (reference == Reference::kGray)
            red = green = blue = kGray[i];
        else if (reference == Reference::kBits)
            red = green = blue = kBits[i] ? 0 : 255;
        else if (reference == Reference::kRGBA)
            alpha = kAlpha[i];
        else if (reference == Reference::kBinaryAlpha)
            alpha = kBinaryAlpha[i];
        pixel[0] = blue;
        pixel[1] = green;
        pixel[2] = red;
        pixel[3] = alpha;
    }
    return picture;
}
