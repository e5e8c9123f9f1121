// A GIF frame larger than its logical screen: only what falls on the screen is read, and
// a frame that would make the reader decode far more than the screen holds is refused.
#include <Errors.h>

#include <gtest/gtest.h>

#include "Picture.h"

namespace {

// A 1500 x 1500 picture of three colours in horizontal stripes, as the GIF translator
// writes it, with its logical screen cut down to 8 x 8 and the frame interlaced or not.
std::vector<uint8> FrameOnASmallScreen(bool interlaced)
{
    const uint8 colours[3][3] = {{200, 0, 0}, {0, 200, 0}, {0, 0, 200}};
    Picture stripes(1500, 1500, false);
    for (uint32 y = 0; y < 1500; y++) {
        for (uint32 x = 0; x < 1500; x++) {
            memcpy(stripes.At(x, y), colours[y % 3], 3);
            stripes.At(x, y)[3] = 255;
        }
    }
    std::vector<uint8> gif;
    EXPECT_EQ(TranslateBytes(BTranslatorRoster::Default(), 0, ToStream(stripes), B_GIF_FORMAT, &gif), B_OK);
    gif[6] = 8;
    gif[7] = 0;
    gif[8] = 8;
    gif[9] = 0;
    size_t at = 13 + ((gif[10] & 0x80) ? 3 * (2u << (gif[10] & 7)) : 0);
    while (at < gif.size() && gif[at] == 0x21) {
        at += 2;
        while (at < gif.size() && gif[at] != 0)
            at += gif[at] + 1;
        at++;
    }
    EXPECT_EQ(gif.at(at), 0x2c) << "an image descriptor";
    if (interlaced)
        gif.at(at + 9) |= 0x40;
    return gif;
}

TEST(GIFFrameTest, OnlyTheRowsOnTheScreenAreRead)
{
    std::vector<uint8> stream;
    ASSERT_EQ(TranslateBytes(
                  BTranslatorRoster::Default(), 0, FrameOnASmallScreen(false), B_TRANSLATOR_BITMAP, &stream),
        B_OK);
    Picture picture = FromStream(stream.data(), stream.size());
    ASSERT_EQ(picture.width, 8u);
    ASSERT_EQ(picture.height, 8u);
    for (uint32 y = 0; y < 8; y++) {
        for (uint32 x = 0; x < 8; x++) {
            const uint8* p = picture.At(x, y);
            EXPECT_EQ(p[y % 3], 200) << x << "," << y;
            EXPECT_EQ(p[3], 255);
        }
    }
}

TEST(GIFFrameTest, AFrameThatWouldBeDecodedMostlyOffTheScreenIsRefused)
{
    // Interlaced, the last row on the screen comes after three of the four passes: well
    // over a million pixels decoded for 64 shown.
    std::vector<uint8> stream;
    EXPECT_EQ(TranslateBytes(
                  BTranslatorRoster::Default(), 0, FrameOnASmallScreen(true), B_TRANSLATOR_BITMAP, &stream),
        B_ILLEGAL_DATA);
}

} // namespace
