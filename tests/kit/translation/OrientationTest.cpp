// Every reader's orientation rules against ImageMagick: each variant is written by
// ImageMagick at test time from a picture that looks different in every corner, and the
// reader must see it as ImageMagick does once it has applied the file's orientation.
#include <Errors.h>

#include <gtest/gtest.h>

#include <stdio.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Picture.h"

namespace {

struct OrientationCase
{
    std::string name;
    const char* source; // a fixture
    std::string options; // for convert, before the output
    const char* extension;
    int exifOrientation; // 0, or the EXIF Orientation spliced into a JPEG
    int tolerance;
};

void PrintTo(const OrientationCase& c, std::ostream* out)
{
    *out << c.name;
}

const char* const kOrientations[] = {
    "TopLeft", "TopRight", "BottomRight", "BottomLeft", "LeftTop", "RightTop", "RightBottom", "LeftBottom"};

std::vector<OrientationCase> Cases()
{
    std::vector<OrientationCase> cases;
    // TGA: the four origins, raw and run-length encoded, 24 and 32 bits.
    for (int origin : {0, 1, 2, 3}) {
        for (const char* compression : {"None", "RLE"}) {
            for (bool alpha : {false, true}) {
                cases.push_back({std::string("tga_") + kOrientations[origin] + "_" + compression
                        + (alpha ? "_32" : "_24"),
                    alpha ? "ref-rgba.pam" : "ref-rgb.ppm",
                    std::string("-orient ") + kOrientations[origin] + " -compress " + compression, ".tga", 0,
                    0});
            }
        }
    }
    // BMP: ImageMagick writes rows bottom-up; the committed fixture is top-down.
    cases.push_back({"bmp_bottom_up_24", "ref-rgb.ppm", "-type TrueColor", ".bmp", 0, 0});
    cases.push_back({"bmp_bottom_up_32", "ref-rgba.pam", "-define bmp:format=bmp4", ".bmp", 0, 0});
    cases.push_back({"bmp_top_down", "topdown.bmp", "", ".bmp", 0, 0});
    // TIFF and JPEG: the eight orientations of their tags.
    for (int o = 0; o < 8; o++) {
        cases.push_back({std::string("tiff_") + kOrientations[o], "ref-rgb.ppm",
            std::string("-orient ") + kOrientations[o], ".tif", 0, 0});
        cases.push_back({std::string("jpeg_exif_") + kOrientations[o], "ref-rgb.ppm",
            "-quality 100 -sampling-factor 1x1", ".jpg", o + 1, 3});
    }
    // A palette TIFF goes through libtiff's RGBA interface rather than as stored.
    for (int o : {3, 5}) {
        cases.push_back({std::string("tiff_palette_") + kOrientations[o], "ref-rgb.ppm",
            std::string("-type Palette -orient ") + kOrientations[o], ".tif", 0, 0});
    }
    return cases;
}

std::vector<uint8> ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// An APP1 marker with a big-endian EXIF directory holding only Orientation, right
// after the start-of-image marker.
std::vector<uint8> WithExifOrientation(const std::vector<uint8>& jpeg, int orientation)
{
    const uint8 marker[] = {0xff, 0xe1, 0, 34, 'E', 'x', 'i', 'f', 0, 0, // APP1 of 34 bytes
        'M', 'M', 0, 42, 0, 0, 0, 8, // TIFF header, directory at 8
        0, 1, // one entry
        0x01, 0x12, 0, 3, 0, 0, 0, 1, 0, uint8(orientation), 0, 0, // Orientation, SHORT, 1
        0, 0, 0, 0}; // no next directory
    std::vector<uint8> out(sizeof(marker) + jpeg.size());
    std::copy(jpeg.begin(), jpeg.begin() + 2, out.begin());
    std::copy(std::begin(marker), std::end(marker), out.begin() + 2);
    std::copy(jpeg.begin() + 2, jpeg.end(), out.begin() + 2 + sizeof(marker));
    return out;
}

class OrientationTest : public testing::TestWithParam<OrientationCase>
{
};

TEST_P(OrientationTest, ReadsTheFileAsImageMagickShowsIt)
{
    const OrientationCase& c = GetParam();
    std::string source = std::string(FIXTURE_DIR) + "/" + c.source;
    std::string path
        = (std::filesystem::temp_directory_path() / ("gyrelle-orientation-" + c.name + c.extension)).string();
    if (!ConvertWithImageMagick("'" + source + "' " + c.options + " '" + path + "'"))
        GTEST_SKIP() << "ImageMagick's convert is not installed";
    std::vector<uint8> file = ReadFile(path);
    if (c.exifOrientation != 0) {
        file = WithExifOrientation(file, c.exifOrientation);
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(file.data()), std::streamsize(file.size()));
    }
    std::optional<Picture> expected = ReadWithImageMagick(path);
    std::filesystem::remove(path);
    ASSERT_TRUE(expected.has_value());
    ASSERT_GT(expected->width, 0u);

    std::vector<uint8> stream;
    ASSERT_EQ(TranslateBytes(BTranslatorRoster::Default(), 0, file, B_TRANSLATOR_BITMAP, &stream), B_OK);
    Picture actual = FromStream(stream.data(), stream.size());
    ASSERT_EQ(actual.width, expected->width);
    ASSERT_EQ(actual.height, expected->height);
    ExpectSamePicture(
        actual, *expected, c.tolerance, expected->alpha ? AlphaRule::kExact : AlphaRule::kOpaque);
}

INSTANTIATE_TEST_SUITE_P(Variants, OrientationTest, testing::ValuesIn(Cases()),
    [](const testing::TestParamInfo<OrientationCase>& info) { return info.param.name; });

} // namespace
