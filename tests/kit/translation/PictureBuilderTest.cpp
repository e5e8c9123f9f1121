// The builder that readers decode into: reduction keeps a uniform picture uniform at any
// ratio, and rows are taken once each.
#include <Errors.h>
#include <ImageLimits.h>
#include <PictureBuilder.h>

#include <gtest/gtest.h>

#include <string.h>

namespace {

struct ReduceCase
{
    // Width and height are those of the stored rows, before turning; the fit and the result are
    // measured after it. A fit of 0 sets no bound.
    uint32 width, height, fitWidth, fitHeight;
    kit::Orientation orientation;
    uint32 resultWidth, resultHeight;
};

void PrintTo(const ReduceCase& c, std::ostream* out)
{
    *out << c.width << "x" << c.height << " into " << c.fitWidth << "x" << c.fitHeight << " turned "
         << int(c.orientation);
}

class PictureBuilderReduceTest : public testing::TestWithParam<ReduceCase>
{
};

TEST_P(PictureBuilderReduceTest, AUniformPictureStaysUniformAndEveryPixelIsCovered)
{
    const ReduceCase& c = GetParam();
    kit::PictureBuilder builder(c.fitWidth, c.fitHeight);
    builder.SetOrientation(c.orientation);
    ASSERT_EQ(builder.Begin(c.width, c.height, true), B_OK);
    for (uint32 y = 0; y < c.height; y++) {
        uint8* row = builder.Row(y);
        // The four channels differ and alpha is 200, so swapped channels, a rounding drift or a
        // result pixel that was only partly covered would change the bytes.
        for (uint32 x = 0; x < c.width; x++)
            memcpy(row + 4 * x, "\x10\x80\xf0\xc8", 4);
    }
    kit::BaselineImage image;
    ASSERT_EQ(builder.Finish(&image), B_OK);
    ASSERT_EQ(image.Width(), c.resultWidth);
    ASSERT_EQ(image.Height(), c.resultHeight);
    for (uint32 y = 0; y < image.Height(); y++) {
        for (uint32 x = 0; x < image.Width(); x++)
            ASSERT_EQ(memcmp(image.Row(y) + 4 * x, "\x10\x80\xf0\xc8", 4), 0) << x << "," << y;
    }
}

// The ratios are mostly uneven, such as 65535 / 501, about 130.8. A side already within its bound
// is kept: 8192 x 3 becomes 501 x 3. The turned cases swap sides first: 3 x 4099 becomes 4099 x 3,
// then 501 x 3. The last has no bound and is only turned.
INSTANTIATE_TEST_SUITE_P(Ratios, PictureBuilderReduceTest,
    testing::Values(ReduceCase {8192, 3, 501, 502, kit::Orientation::kTopLeft, 501, 3},
        ReduceCase {65535, 2, 501, 502, kit::Orientation::kBottomRight, 501, 2},
        ReduceCase {502, 1603, 501, 502, kit::Orientation::kTopLeft, 501, 502},
        ReduceCase {1603, 700, 501, 502, kit::Orientation::kRightTop, 501, 502},
        ReduceCase {3, 4099, 501, 502, kit::Orientation::kLeftBottom, 501, 3},
        ReduceCase {977, 613, 0, 0, kit::Orientation::kRightBottom, 613, 977}));

TEST(PictureBuilderTest, EachRowIsTakenOnceAndRowsNeverGivenStayTransparent)
{
    kit::PictureBuilder builder;
    builder.SetOrientation(kit::Orientation::kBottomLeft);
    ASSERT_EQ(builder.Begin(2, 3, true), B_OK);
    // Eight bytes are one whole row of 2 pixels. Stored row 2 is never asked for.
    memset(builder.Row(0), 1, 8);
    memset(builder.Row(1), 2, 8);
    memset(builder.Row(0), 9, 8); // asked for again: ignored
    kit::BaselineImage image;
    ASSERT_EQ(builder.Finish(&image), B_OK);
    // Stored row 0 is the bottom one.
    const uint8 bottom[8] = {1, 1, 1, 1, 1, 1, 1, 1}, middle[8] = {2, 2, 2, 2, 2, 2, 2, 2}, top[8] = {};
    // With kBottomLeft stored row y lands on row 2 - y, so the missing row 2 is the top one and
    // stays zero.
    EXPECT_EQ(memcmp(image.Row(2), bottom, 8), 0);
    EXPECT_EQ(memcmp(image.Row(1), middle, 8), 0);
    EXPECT_EQ(memcmp(image.Row(0), top, 8), 0);
}

TEST(PictureBuilderTest, RefusesSidesBeyondTheFormatsAndResultsBeyondTheHeldLimits)
{
    EXPECT_EQ(kit::PictureBuilder(501, 502).Begin(kit::kMaxSourceSide + 1, 1, false), B_ILLEGAL_DATA);
    // The same side passes in both directions when a bound keeps the result small; one more is
    // refused even with the bound.
    EXPECT_EQ(kit::PictureBuilder(501, 502).Begin(kit::kMaxSourceSide, kit::kMaxSourceSide, false), B_OK);
    // Without a bound the result is as large as the source, so the lower limit for held pictures
    // applies.
    EXPECT_EQ(kit::PictureBuilder().Begin(kit::kMaxImageSide + 1, 1, false), B_ILLEGAL_DATA);
    EXPECT_EQ(kit::PictureBuilder().Begin(0, 1, false), B_ILLEGAL_DATA);
}

} // namespace
