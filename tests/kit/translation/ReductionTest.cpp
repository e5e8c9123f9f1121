// Pictures read at a reduced size: the result of reading with a bound is within one
// level of reading the whole picture and box filtering it with the painter, and
// pictures beyond the held limits load when a bound is given.
#include <Errors.h>
#include <ImageTranslator.h>
#include <Message.h>
#include <Painter.h>

#include <gtest/gtest.h>

#include <math.h>

#include "Picture.h"

namespace {

// Smooth colour with a slow ripple and a sharp diagonal edge: detail a reader can lose.
Picture TestPicture(uint32 width, uint32 height)
{
    Picture picture(width, height, false);
    for (uint32 y = 0; y < height; y++) {
        for (uint32 x = 0; x < width; x++) {
            uint8* p = picture.At(x, y);
            p[0] = uint8(x * 255 / width);
            p[1] = uint8(y * 255 / height);
            p[2] = uint8(128 + 100 * sin(double(x + y) / 40.0));
            p[3] = 255;
            if (x * height > y * width * 2)
                p[2] = 30;
        }
    }
    return picture;
}

std::vector<uint8> Encode(const Picture& picture, uint32 type)
{
    std::vector<uint8> encoded;
    EXPECT_EQ(TranslateBytes(BTranslatorRoster::Default(), 0, ToStream(picture), type, &encoded), B_OK);
    return encoded;
}

status_t Read(const std::vector<uint8>& file, uint32 fitWidth, uint32 fitHeight, Picture* out)
{
    BMessage fit;
    fit.AddInt32(kit::kFitWidthField, int32(fitWidth));
    fit.AddInt32(kit::kFitHeightField, int32(fitHeight));
    std::vector<uint8> stream;
    status_t status
        = TranslateBytes(BTranslatorRoster::Default(), 0, file, B_TRANSLATOR_BITMAP, &stream, &fit);
    if (status == B_OK)
        *out = FromStream(stream.data(), stream.size());
    return status;
}

Picture BoxFiltered(Picture picture, uint32 width, uint32 height)
{
    Picture out(width, height, picture.alpha);
    raster::Surface from = raster::Surface::Wrap(
        picture.pixels.data(), int32(picture.width), int32(picture.height), int32(picture.width * 4));
    raster::Surface to
        = raster::Surface::Wrap(out.pixels.data(), int32(width), int32(height), int32(width * 4));
    raster::Painter(to).ScaleBlit(from, from.Bounds(), to.Bounds(), raster::BlitMode::kCopy);
    return out;
}

// The mean difference of the colour channels.
double MeanDifference(const Picture& a, const Picture& b)
{
    double total = 0;
    for (size_t i = 0; i < a.pixels.size(); i++) {
        if (i % 4 != 3)
            total += abs(int(a.pixels[i]) - int(b.pixels[i]));
    }
    return total / (double(a.pixels.size()) * 3 / 4);
}

struct ReductionCase
{
    const char* name;
    uint32 type;
    uint32 width;
    uint32 height;
    // Readers that reduce inside the codec (JPEG's DCT scaling, WebP's scaled decoding)
    // differ from the full decode where a lossy file has sharp colour edges, yet stay
    // within one level on the mean; the others box filter the full decode's rows.
    int maxDifference;
};

void PrintTo(const ReductionCase& c, std::ostream* out)
{
    *out << c.name;
}

class ReductionTest : public testing::TestWithParam<ReductionCase>
{
};

TEST_P(ReductionTest, ReadingWithABoundMatchesTheWholePictureBoxFiltered)
{
    const ReductionCase& c = GetParam();
    std::vector<uint8> file = Encode(TestPicture(c.width, c.height), c.type);
    Picture whole, reduced;
    ASSERT_EQ(Read(file, 0, 0, &whole), B_OK);
    ASSERT_EQ(whole.width, c.width);
    ASSERT_EQ(Read(file, 501, 502, &reduced), B_OK);
    uint32 width = std::min(c.width, 501u), height = std::min(c.height, 502u);
    ASSERT_EQ(reduced.width, width);
    ASSERT_EQ(reduced.height, height);
    Picture expected = BoxFiltered(whole, width, height);
    ExpectSamePicture(reduced, expected, c.maxDifference, AlphaRule::kOpaque);
    EXPECT_LE(MeanDifference(reduced, expected), 1.0);
}

INSTANTIATE_TEST_SUITE_P(Formats, ReductionTest,
    testing::Values(ReductionCase {"png", B_PNG_FORMAT, 1603, 1201, 1},
        ReductionCase {"jpeg", B_JPEG_FORMAT, 2400, 1800, 16},
        ReductionCase {"webp", B_WEBP_FORMAT, 1300, 1100, 24},
        ReductionCase {"tiff", B_TIFF_FORMAT, 1100, 700, 1},
        ReductionCase {"bmp", B_BMP_FORMAT, 900, 1500, 1}, ReductionCase {"tga", B_TGA_FORMAT, 700, 600, 1},
        ReductionCase {"ppm", B_PPM_FORMAT, 1200, 300, 1}, ReductionCase {"gif", B_GIF_FORMAT, 800, 900, 1}),
    [](const testing::TestParamInfo<ReductionCase>& info) { return std::string(info.param.name); });

TEST(ReductionTest, APictureBeyondTheHeldLimitsLoadsOnlyWithABound)
{
    // 65535 x 3, wider than a held picture may be: a column of red at every 1000th
    // pixel over grey.
    std::string header = "P6\n65535 3\n255\n";
    std::vector<uint8> file(header.begin(), header.end());
    for (uint32 y = 0; y < 3; y++) {
        for (uint32 x = 0; x < 65535; x++) {
            bool red = x % 1000 == 0;
            file.insert(file.end(), {uint8(red ? 255 : 100), uint8(red ? 0 : 100), uint8(red ? 0 : 100)});
        }
    }
    Picture picture;
    EXPECT_EQ(Read(file, 0, 0, &picture), B_ILLEGAL_DATA);
    ASSERT_EQ(Read(file, 501, 502, &picture), B_OK);
    EXPECT_EQ(picture.width, 501u);
    EXPECT_EQ(picture.height, 3u);
    // Each result pixel covers about 130.8 columns, one of them red at most.
    const uint8* first = picture.At(0, 1);
    EXPECT_NEAR(first[2], 100 + (255 - 100) / 130.8, 1);
    EXPECT_NEAR(first[1], 100 - 100 / 130.8, 1);
}

} // namespace
