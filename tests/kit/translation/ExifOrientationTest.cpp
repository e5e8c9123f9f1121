// The EXIF Orientation tag as the JPEG reader finds it in an APP1 marker's body.
#include <gtest/gtest.h>

#include <vector>

#include "translators/jpeg/ExifOrientation.h"

namespace {

// "Exif\0\0" and a TIFF header in the byte order asked for, then a directory of the
// entries (tag, type, count, value) given.
std::vector<uint8> ExifBody(bool little, std::vector<std::vector<uint16>> entries)
{
    std::vector<uint8> body = {'E', 'x', 'i', 'f', 0, 0};
    // Appends the low byte first for little-endian and the high byte first otherwise: 0x0112
    // becomes 12 01 or 01 12.
    auto put16 = [&](uint16 v) {
        body.push_back(uint8(little ? v : v >> 8));
        body.push_back(uint8(little ? v >> 8 : v));
    };
    // Orders the two halves, and put16 then orders the bytes in each, so 8 becomes 08 00 00 00 or
    // 00 00 00 08.
    auto put32 = [&](uint32 v) {
        put16(uint16(little ? v : v >> 16));
        put16(uint16(little ? v >> 16 : v));
    };
    body.push_back(little ? 'I' : 'M');
    body.push_back(little ? 'I' : 'M');
    put16(42);
    // Offsets count from the byte order mark, not from "Exif", so 8 points just past this header,
    // to index 14 of the body.
    put32(8);
    put16(uint16(entries.size()));
    for (const std::vector<uint16>& entry : entries) {
        put16(entry[0]);
        put16(entry[1]);
        put32(entry[2]);
        put16(entry[3]);
        // A 16-bit value sits at the front of the 4-byte value field; these two bytes fill it up
        // and keep each entry 12 bytes long.
        put16(0);
    }
    // A next-directory offset of 0 ends the chain.
    put32(0);
    return body;
}

struct ExifCase
{
    const char* name;
    std::vector<uint8> body;
    kit::Orientation expected;
};

void PrintTo(const ExifCase& c, std::ostream* out)
{
    *out << c.name;
}

class ExifOrientationTest : public testing::TestWithParam<ExifCase>
{
};

TEST_P(ExifOrientationTest, FindsTheTagOrLeavesThePictureAsStored)
{
    const ExifCase& c = GetParam();
    EXPECT_EQ(kit::ExifOrientation(c.body.data(), c.body.size()), c.expected);
}

std::vector<uint8> Cut(std::vector<uint8> body, size_t length)
{
    body.resize(length);
    return body;
}

// Type 3 is a 16-bit value and valid orientations run from 1 to 8, so type 4 and value 9 both fall
// back to kTopLeft. The entry starts at 6 + 8 + 2 = 16, so a cut at 22 leaves half of its 12
// bytes.
INSTANTIATE_TEST_SUITE_P(Bodies, ExifOrientationTest,
    testing::Values(
        ExifCase {"little_endian", ExifBody(true, {{0x0112, 3, 1, 6}}), kit::Orientation::kRightTop},
        ExifCase {"big_endian_after_another_tag", ExifBody(false, {{0x010f, 2, 4, 0}, {0x0112, 3, 1, 8}}),
            kit::Orientation::kLeftBottom},
        ExifCase {"no_orientation", ExifBody(true, {{0x010f, 2, 4, 0}}), kit::Orientation::kTopLeft},
        ExifCase {"out_of_range", ExifBody(true, {{0x0112, 3, 1, 9}}), kit::Orientation::kTopLeft},
        ExifCase {"wrong_type", ExifBody(true, {{0x0112, 4, 1, 6}}), kit::Orientation::kTopLeft},
        ExifCase {
            "cut_in_the_entry", Cut(ExifBody(true, {{0x0112, 3, 1, 6}}), 22), kit::Orientation::kTopLeft},
        ExifCase {"not_exif", std::vector<uint8>(40, 'x'), kit::Orientation::kTopLeft},
        ExifCase {"directory_past_the_end",
            [] {
                std::vector<uint8> body = ExifBody(true, {{0x0112, 3, 1, 6}});
                // The low byte of the directory offset, which turns 8 into 255 in a body of 32
                // bytes.
                body[10] = 0xff;
                return body;
            }(),
            kit::Orientation::kTopLeft}),
    [](const testing::TestParamInfo<ExifCase>& info) { return std::string(info.param.name); });

} // namespace
