// The baseline bitmap stream: its header's exact layout, and the headers a reader of
// it refuses.
#include <Errors.h>
#include <MallocIO.h>
#include <MemoryIO.h>

#include <gtest/gtest.h>

#include <string.h>

#include "BaselineImage.h"
#include "Picture.h"
#include "ReferencePictures.h"

namespace {

// Pins the baseline stream down byte by byte: a 32-byte header of big-endian fields, then rows of
// 4-byte pixels. BaselineImage first writes a small picture whose header is compared with literal
// bytes. The parameterised test then overwrites one header field of a valid stream and checks the
// status that Read returns. The remaining tests read rows with padding and probe the size limits
// of Allocate on both sides.
TEST(BaselineStreamTest, HeaderIsBigEndianMagicBoundsRowBytesSpaceAndSize)
{
    kit::BaselineImage image;
    ASSERT_EQ(image.Allocate(5, 3, true), B_OK);
    // The last byte of the picture: pixel 4 of row 2, fourth byte. With 20 bytes a row it lands at
    // 2 * 20 + 19 = 59 after the header, where the test looks for it below.
    image.Row(2)[19] = 0xab;
    BMallocIO stream;
    ASSERT_EQ(image.Write(&stream), B_OK);
    ASSERT_EQ(stream.BufferLength(), 32u + 5 * 3 * 4);
    const uint8 expected[32] = {
        'b', 'i', 't', 's', // magic
        0, 0, 0, 0, 0, 0, 0, 0, // left 0.0, top 0.0
        0x40, 0x80, 0, 0, // right 4.0
        0x40, 0, 0, 0, // bottom 2.0
        0, 0, 0, 20, // bytes a row
        0, 0, 0x20, 0x08, // B_RGBA32
        0, 0, 0, 60, // size of the rows
    };
    EXPECT_EQ(memcmp(stream.Buffer(), expected, 32), 0);
    EXPECT_EQ(static_cast<const uint8*>(stream.Buffer())[32 + 59], 0xab);
}

struct HeaderCase
{
    const char* name;
    size_t offset; // a big-endian 32-bit field of the header to replace
    uint32 value;
    status_t status;
};

void PrintTo(const HeaderCase& c, std::ostream* out)
{
    *out << c.name;
}

class BaselineHeaderTest : public testing::TestWithParam<HeaderCase>
{
};

TEST_P(BaselineHeaderTest, ReadingChecksEveryField)
{
    const HeaderCase& c = GetParam();
    std::vector<uint8> stream = ToStream(ReferencePicture(Reference::kRGB));
    // Most significant byte first, so 24 is stored as 0, 0, 0, 24.
    for (int i = 0; i < 4; i++)
        stream[c.offset + i] = uint8(c.value >> (24 - 8 * i));
    BMemoryIO source(static_cast<const void*>(stream.data()), stream.size());
    kit::BaselineImage image;
    EXPECT_EQ(image.Read(&source), c.status);
    // The same header with its last row missing is always refused.
    BMemoryIO cut(static_cast<const void*>(stream.data()), stream.size() - 20);
    EXPECT_NE(image.Read(&cut), B_OK);
}

// Copies the float's bit pattern instead of converting its value, as the header stores edges that
// way: 4.0 gives 0x40800000.
uint32 FloatBits(float value)
{
    uint32 bits;
    memcpy(&bits, &value, 4);
    return bits;
}

// Right and bottom are inclusive, so a right edge of 16384 means 16385 columns, one over the
// limit. Five pixels need 20 bytes, so rows of 16 are too short, while three rows of 24 would need
// 72 bytes where the header announces 60. The first case writes back the value already there and
// must pass.
INSTANTIATE_TEST_SUITE_P(Fields, BaselineHeaderTest,
    testing::Values(HeaderCase {"unchanged", 20, 20, B_OK},
        HeaderCase {"rows_longer_than_the_data", 20, 24, B_ILLEGAL_DATA},
        HeaderCase {"magic", 0, 'bitz', B_NO_TRANSLATOR},
        HeaderCase {"right_before_left", 12, FloatBits(-1), B_ILLEGAL_DATA},
        HeaderCase {"fractional_edge", 16, FloatBits(1.5f), B_ILLEGAL_DATA},
        HeaderCase {"not_a_number", 12, 0x7fc00000, B_ILLEGAL_DATA},
        HeaderCase {"too_wide", 12, FloatBits(16384), B_ILLEGAL_DATA},
        HeaderCase {"short_rows", 20, 16, B_ILLEGAL_DATA},
        HeaderCase {"other_space", 24, 0x0004, B_ILLEGAL_DATA},
        HeaderCase {"size_mismatch", 28, 61, B_ILLEGAL_DATA}),
    [](const testing::TestParamInfo<HeaderCase>& info) { return std::string(info.param.name); });

TEST(BaselineStreamTest, PaddedRowsAndOffsetBoundsAreRead)
{
    // Rows of 24 bytes for a picture 5 pixels wide, bounds starting at (10, 20).
    Picture reference = ReferencePicture(Reference::kRGBA);
    std::vector<uint8> stream = ToStream(reference);
    std::vector<uint8> padded(stream.begin(), stream.begin() + 32);
    auto put = [&](size_t offset, uint32 value) {
        for (int i = 0; i < 4; i++)
            padded[offset + i] = uint8(value >> (24 - 8 * i));
    };
    put(4, FloatBits(10));
    put(8, FloatBits(20));
    // Edges are inclusive: 10 + 5 - 1 = 14, and below 20 + 3 - 1 = 22.
    put(12, FloatBits(14));
    put(16, FloatBits(22));
    put(20, 24);
    put(28, 72);
    for (uint32 y = 0; y < 3; y++) {
        padded.insert(padded.end(), stream.begin() + 32 + y * 20, stream.begin() + 32 + (y + 1) * 20);
        padded.insert(padded.end(), 4, 0xee);
    }
    BMemoryIO source(static_cast<const void*>(padded.data()), padded.size());
    kit::BaselineImage image;
    ASSERT_EQ(image.Read(&source), B_OK);
    // The padding after the last row must be consumed too, leaving the source at the end of the
    // picture.
    EXPECT_EQ(source.Position(), off_t(padded.size()));
    BMallocIO out;
    ASSERT_EQ(image.Write(&out), B_OK);
    ExpectSamePicture(FromStream(out.Buffer(), out.BufferLength()), reference, 0, AlphaRule::kExact);
}

TEST(BaselineStreamTest, PicturesBeyondTheLimitsAreRefusedBeforeAnyMemoryIsTaken)
{
    kit::BaselineImage image;
    EXPECT_EQ(image.Allocate(0, 10, false), B_ILLEGAL_DATA);
    EXPECT_EQ(image.Allocate(16385, 1, false), B_ILLEGAL_DATA);
    // Each side is within 16384, but the area is one row over the 8192 x 8192 accepted below.
    EXPECT_EQ(image.Allocate(8192, 8193, false), B_ILLEGAL_DATA);
    EXPECT_EQ(image.Allocate(16384, 1, false), B_OK);
    EXPECT_EQ(image.Allocate(8192, 8192, false), B_OK);
}

} // namespace
