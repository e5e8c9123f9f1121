// Every writer, with each of its settings, for an opaque (B_RGB32) and a translucent
// (B_RGBA32) picture: the file is read back by our own reader and by ImageMagick, with
// the picture's size and, for lossless formats, exactly its pixels.
#include <Errors.h>
#include <TranslatorRoster.h>

#include <gtest/gtest.h>

#include <stdio.h>
#include <stdlib.h>

#include <functional>
#include <memory>

#include "Picture.h"
#include "translators/bmp/BMPTranslator.h"
#include "translators/gif/GIFTranslator.h"
#include "translators/jpeg/JPEGTranslator.h"
#include "translators/png/PNGTranslator.h"
#include "translators/ppm/PPMTranslator.h"
#include "translators/tga/TGATranslator.h"
#include "translators/tiff/TIFFTranslator.h"
#include "translators/webp/WebPTranslator.h"

namespace {

// Odd sizes leave half blocks at the right and bottom edges and rows that need padding: a 24-bit
// BMP row of 37 * 3 = 111 bytes is filled up to 112.
const uint32 kWidth = 37;
const uint32 kHeight = 23;

// Smooth colours in 2 x 2 blocks (fewer than 256 of them, so GIF keeps them exactly).
// With alpha, the alpha bytes vary from 0 to 255; without, they hold values a writer
// must ignore, as the canvas's B_RGB32 picture may.
Picture TestPicture(bool alpha)
{
    Picture picture(kWidth, kHeight, alpha);
    for (uint32 y = 0; y < kHeight; y++) {
        for (uint32 x = 0; x < kWidth; x++) {
            uint8* pixel = picture.At(x, y);
            // x / 2 runs from 0 to 18 and y / 2 from 0 to 11, which gives 19 * 12 = 228 colours.
            // The largest values are 232, 253 and 252, so nothing wraps and no two blocks share a
            // colour.
            pixel[0] = uint8((x / 2 + y / 2) * 8);
            pixel[1] = uint8((y / 2) * 23);
            pixel[2] = uint8((x / 2) * 14);
            // Both expressions wrap at 256. In the opaque picture the first pixel gets 0, so a
            // writer that took this byte for alpha would make that pixel transparent.
            pixel[3] = alpha ? uint8(x * y * 13 + x) : uint8(x * 31 + y);
        }
    }
    return picture;
}

// One writer with one setting. alpha chooses the source picture, while rule and tolerance say how
// the picture read back is compared with it. make is a factory, because every test adds a
// translator of its own to a roster.
struct WriterCase
{
    const char* name;
    const char* extension;
    uint32 type;
    std::function<BTranslator*()> make;
    bool alpha;
    AlphaRule rule;
    int tolerance;
};

// gtest finds this overload by the argument's type and prints the case by name instead of as raw
// bytes.
void PrintTo(const WriterCase& c, std::ostream* out)
{
    *out << c.name;
}

// T can't be deduced from T::Settings, so callers spell it out and may then pass plain braces such
// as {90, true}. The lambda keeps its own copy, since it runs after this function has returned.
template<typename T> std::function<BTranslator*()> With(typename T::Settings settings)
{
    return [settings] {
        T* translator = new T;
        translator->SetSettings(settings);
        return translator;
    };
}

template<typename T> std::function<BTranslator*()> Plain()
{
    return [] { return new T; };
}

class RoundTripTest : public testing::TestWithParam<WriterCase>
{
};

TEST_P(RoundTripTest, ReadsBackWithTheSizeAndPixels)
{
    const WriterCase& c = GetParam();
    // The roster holds only the translator under test, so the same one writes the file and reads
    // it back.
    BTranslatorRoster roster;
    ASSERT_EQ(roster.AddTranslator(c.make()), B_OK);
    Picture picture = TestPicture(c.alpha);

    // The roster chooses the translator by the wanted output type.
    std::vector<uint8> file;
    ASSERT_EQ(TranslateBytes(&roster, 0, ToStream(picture), c.type, &file), B_OK);
    ASSERT_FALSE(file.empty());

    std::vector<uint8> stream;
    ASSERT_EQ(TranslateBytes(&roster, 0, file, B_TRANSLATOR_BITMAP, &stream), B_OK);
    {
        SCOPED_TRACE("our reader");
        ExpectSamePicture(FromStream(stream.data(), stream.size()), picture, c.tolerance, c.rule);
    }

    std::string path = WriteTemporaryFile(file, c.extension);
    // A second program can catch an error that our writer and reader share. If it gives no
    // picture, this part is skipped.
    std::optional<Picture> other = ReadWithImageMagick(path);
    if (other.has_value()) {
        SCOPED_TRACE("ImageMagick");
        EXPECT_EQ(IdentifySize(path), "37 23");
        ExpectSamePicture(*other, picture, c.tolerance, c.rule);
    }
    // Only EXPECT is used in this function once the file is written, so a mismatch still gets here
    // and the file is removed.
    remove(path.c_str());
}

using kit::TIFFTranslator;
using kit::WebPTranslator;

// The rule follows from what a format can hold: JPEG and PPM have no alpha, so their translucent
// cases must come back opaque, and a GIF pixel is either transparent or not. Only the lossy cases
// have a tolerance, 24 for JPEG and 32 for WebP. The names become parts of test names, so they
// must be unique and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Writers, RoundTripTest,
    testing::Values(
        WriterCase {"png", ".png", B_PNG_FORMAT, Plain<kit::PNGTranslator>(), false, AlphaRule::kOpaque, 0},
        WriterCase {
            "png_alpha", ".png", B_PNG_FORMAT, Plain<kit::PNGTranslator>(), true, AlphaRule::kExact, 0},
        WriterCase {"png_interlaced", ".png", B_PNG_FORMAT, With<kit::PNGTranslator>({true}), true,
            AlphaRule::kExact, 0},
        WriterCase {
            "jpeg", ".jpg", B_JPEG_FORMAT, Plain<kit::JPEGTranslator>(), false, AlphaRule::kOpaque, 24},
        WriterCase {"jpeg_drops_alpha", ".jpg", B_JPEG_FORMAT, Plain<kit::JPEGTranslator>(), true,
            AlphaRule::kOpaque, 24},
        WriterCase {
            "webp_lossy", ".webp", B_WEBP_FORMAT, Plain<WebPTranslator>(), false, AlphaRule::kOpaque, 32},
        WriterCase {"webp_lossless", ".webp", B_WEBP_FORMAT, With<WebPTranslator>({90, true}), false,
            AlphaRule::kOpaque, 0},
        WriterCase {"webp_lossless_alpha", ".webp", B_WEBP_FORMAT, With<WebPTranslator>({90, true}), true,
            AlphaRule::kExact, 0},
        WriterCase {"tiff_lzw", ".tif", B_TIFF_FORMAT, Plain<TIFFTranslator>(), false, AlphaRule::kOpaque, 0},
        WriterCase {
            "tiff_lzw_alpha", ".tif", B_TIFF_FORMAT, Plain<TIFFTranslator>(), true, AlphaRule::kExact, 0},
        WriterCase {"tiff_none", ".tif", B_TIFF_FORMAT, With<TIFFTranslator>({kit::TIFFSettings::kNone}),
            true, AlphaRule::kExact, 0},
        WriterCase {"tiff_deflate", ".tif", B_TIFF_FORMAT,
            With<TIFFTranslator>({kit::TIFFSettings::kDeflate}), false, AlphaRule::kOpaque, 0},
        WriterCase {"tiff_packbits", ".tif", B_TIFF_FORMAT,
            With<TIFFTranslator>({kit::TIFFSettings::kPackBits}), true, AlphaRule::kExact, 0},
        WriterCase {"gif", ".gif", B_GIF_FORMAT, Plain<kit::GIFTranslator>(), false, AlphaRule::kOpaque, 0},
        WriterCase {"gif_transparent", ".gif", B_GIF_FORMAT, Plain<kit::GIFTranslator>(), true,
            AlphaRule::kBinary, 0},
        WriterCase {"bmp", ".bmp", B_BMP_FORMAT, Plain<kit::BMPTranslator>(), false, AlphaRule::kOpaque, 0},
        WriterCase {
            "bmp_alpha", ".bmp", B_BMP_FORMAT, Plain<kit::BMPTranslator>(), true, AlphaRule::kExact, 0},
        WriterCase {"tga", ".tga", B_TGA_FORMAT, Plain<kit::TGATranslator>(), false, AlphaRule::kOpaque, 0},
        WriterCase {
            "tga_alpha", ".tga", B_TGA_FORMAT, Plain<kit::TGATranslator>(), true, AlphaRule::kExact, 0},
        WriterCase {
            "tga_rle", ".tga", B_TGA_FORMAT, With<kit::TGATranslator>({true}), false, AlphaRule::kOpaque, 0},
        WriterCase {"tga_rle_alpha", ".tga", B_TGA_FORMAT, With<kit::TGATranslator>({true}), true,
            AlphaRule::kExact, 0},
        WriterCase {"ppm", ".ppm", B_PPM_FORMAT, Plain<kit::PPMTranslator>(), false, AlphaRule::kOpaque, 0},
        WriterCase {"ppm_drops_alpha", ".ppm", B_PPM_FORMAT, Plain<kit::PPMTranslator>(), true,
            AlphaRule::kOpaque, 0}),
    [](const testing::TestParamInfo<WriterCase>& info) { return std::string(info.param.name); });

// More than 256 colours: GIF makes its palette by median cut. Every pixel keeps close
// to its colour, and the picture on the whole much closer.
TEST(GIFWriterTest, ManyColoursAreApproximatedByMedianCut)
{
    // 64 * 16 = 1024 pixels, no two of the same colour, against the 256 entries a GIF palette can
    // have.
    Picture picture(64, 16, true);
    for (uint32 y = 0; y < 16; y++) {
        for (uint32 x = 0; x < 64; x++) {
            uint8* pixel = picture.At(x, y);
            pixel[0] = uint8(x * 4);
            pixel[1] = uint8(y * 16);
            pixel[2] = uint8(255 - x * 4);
            // A transparent column takes one palette entry of its own.
            pixel[3] = x == 5 ? 0 : 255;
        }
    }
    kit::GIFTranslator translator;
    std::vector<uint8> file, stream;
    ASSERT_EQ(TranslateBytes(&translator, ToStream(picture), B_GIF_FORMAT, &file), B_OK);
    ASSERT_EQ(TranslateBytes(&translator, file, B_TRANSLATOR_BITMAP, &stream), B_OK);
    Picture read = FromStream(stream.data(), stream.size());
    ExpectSamePicture(read, picture, 12, AlphaRule::kBinary);
    // A limit of 12 for each value would also pass a picture that is wrong by 12 everywhere, so
    // the overall error is checked as well.
    double total = 0;
    for (size_t i = 0; i < read.pixels.size(); i++) {
        // Skips the alpha bytes and the colours of transparent pixels. i - i % 4 + 3 is the alpha
        // byte of the pixel that byte i belongs to: for i = 22 it is 22 - 2 + 3 = 23, the alpha of
        // the transparent pixel at x = 5.
        if (i % 4 != 3 && picture.pixels[i - i % 4 + 3] != 0)
            total += abs(int(read.pixels[i]) - int(picture.pixels[i]));
    }
    EXPECT_LT(total / (64 * 15 * 3), 4.0);
}

} // namespace
