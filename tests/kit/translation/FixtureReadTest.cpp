// Every reader against files that ImageMagick wrote from the reference pictures: each
// variant of each format decodes to the reference, exactly where the format is lossless.
#include <Errors.h>
#include <MemoryIO.h>
#include <TranslatorRoster.h>

#include <gtest/gtest.h>

#include "Picture.h"
#include "ReferencePictures.h"

namespace {

// Runs each fixture file through the default translator roster twice: once to identify its format,
// once to translate it to the baseline stream. The table at the end pairs a file with the format
// expected, the reference picture it shows and how closely the pixels must agree. A new fixture
// needs only a new row there, provided its reference picture exists. Failures are reported under
// names made from the file names.
struct FixtureCase
{
    const char* file;
    // The format Identify must report, so a file decoded correctly but claimed under another type
    // still fails.
    uint32 type;
    Reference reference;
    AlphaRule alpha;
    // Passed to ExpectSamePicture along with the alpha rule; 0 is used where decoding must be
    // exact.
    int tolerance;
};

// GoogleTest finds this overload by the argument's type and prints the file name instead of the
// raw bytes of the struct.
void PrintTo(const FixtureCase& c, std::ostream* out)
{
    *out << c.file;
}

// Adds nothing to the base class but a name of its own, to which the table of cases below is
// bound.
class FixtureReadTest : public testing::TestWithParam<FixtureCase>
{
};

TEST_P(FixtureReadTest, DecodesToTheReferencePicture)
{
    const FixtureCase& c = GetParam();
    BTranslatorRoster* roster = BTranslatorRoster::Default();
    std::vector<uint8> file = ReadFixture(c.file);
    std::vector<uint8> stream;

    // The roster picks the translator of the file's format ...
    BMemoryIO source(static_cast<const void*>(file.data()), file.size());
    translator_info info;
    // Asserted, since info has no meaningful content to compare when identification fails.
    ASSERT_EQ(roster->Identify(&source, nullptr, &info), B_OK);
    EXPECT_EQ(info.type, c.type);
    EXPECT_EQ(info.group, uint32(B_TRANSLATOR_BITMAP));
    // Identifying has to read from the source, yet must leave it at the start, so that a caller
    // can translate the same source next.
    EXPECT_EQ(source.Position(), 0);

    // ... and translating to the baseline gives the picture.
    ASSERT_EQ(TranslateBytes(roster, 0, file, B_TRANSLATOR_BITMAP, &stream), B_OK);
    ExpectSamePicture(
        FromStream(stream.data(), stream.size()), ReferencePicture(c.reference), c.tolerance, c.alpha);
}

// JPEG at quality 100 without chroma subsampling stays within a few levels.
const int kJPEG = 6;

// The tolerance follows the encoding. The CMYK file gets twice the JPEG allowance, 12, and the
// lossy WebP 40. In rgb565.bmp red and blue keep 5 bits, which makes steps of about 8 levels. The
// gray, bitmap and tall interlaced files are compared with reference pictures of their own, and
// the PGM and PBM variants are all expected to identify as B_PPM_FORMAT.
INSTANTIATE_TEST_SUITE_P(Files, FixtureReadTest,
    testing::Values(FixtureCase {"rgb.png", B_PNG_FORMAT, Reference::kRGB, AlphaRule::kOpaque, 0},
        FixtureCase {"rgba.png", B_PNG_FORMAT, Reference::kRGBA, AlphaRule::kExact, 0},
        FixtureCase {"interlaced.png", B_PNG_FORMAT, Reference::kRGBA, AlphaRule::kExact, 0},
        FixtureCase {"palette.png", B_PNG_FORMAT, Reference::kRGB, AlphaRule::kOpaque, 0},
        FixtureCase {"gray16.png", B_PNG_FORMAT, Reference::kGray, AlphaRule::kOpaque, 0},
        FixtureCase {"rgb.jpg", B_JPEG_FORMAT, Reference::kRGB, AlphaRule::kOpaque, kJPEG},
        FixtureCase {"progressive.jpg", B_JPEG_FORMAT, Reference::kRGB, AlphaRule::kOpaque, kJPEG},
        FixtureCase {"gray.jpg", B_JPEG_FORMAT, Reference::kGray, AlphaRule::kOpaque, kJPEG},
        FixtureCase {"cmyk.jpg", B_JPEG_FORMAT, Reference::kRGB, AlphaRule::kOpaque, 2 * kJPEG},
        FixtureCase {"lossless.webp", B_WEBP_FORMAT, Reference::kRGB, AlphaRule::kOpaque, 0},
        FixtureCase {"lossless-alpha.webp", B_WEBP_FORMAT, Reference::kRGBA, AlphaRule::kExact, 0},
        FixtureCase {"lossy.webp", B_WEBP_FORMAT, Reference::kRGB, AlphaRule::kOpaque, 40},
        FixtureCase {"lzw.tif", B_TIFF_FORMAT, Reference::kRGB, AlphaRule::kOpaque, 0},
        FixtureCase {"none.tif", B_TIFF_FORMAT, Reference::kRGB, AlphaRule::kOpaque, 0},
        FixtureCase {"alpha.tif", B_TIFF_FORMAT, Reference::kRGBA, AlphaRule::kExact, 0},
        FixtureCase {"tiled.tif", B_TIFF_FORMAT, Reference::kRGBA, AlphaRule::kExact, 2},
        FixtureCase {"gray.tif", B_TIFF_FORMAT, Reference::kGray, AlphaRule::kOpaque, 0},
        FixtureCase {"rgb.gif", B_GIF_FORMAT, Reference::kRGB, AlphaRule::kOpaque, 0},
        FixtureCase {"transparent.gif", B_GIF_FORMAT, Reference::kBinaryAlpha, AlphaRule::kBinary, 0},
        FixtureCase {"interlaced.gif", B_GIF_FORMAT, Reference::kRGBTall, AlphaRule::kOpaque, 0},
        FixtureCase {"rgb24.bmp", B_BMP_FORMAT, Reference::kRGB, AlphaRule::kOpaque, 0},
        FixtureCase {"topdown.bmp", B_BMP_FORMAT, Reference::kRGB, AlphaRule::kOpaque, 0},
        FixtureCase {"rgba32.bmp", B_BMP_FORMAT, Reference::kRGBA, AlphaRule::kExact, 0},
        FixtureCase {"palette4.bmp", B_BMP_FORMAT, Reference::kRGB, AlphaRule::kOpaque, 0},
        FixtureCase {"rle8.bmp", B_BMP_FORMAT, Reference::kRGB, AlphaRule::kOpaque, 0},
        FixtureCase {"os2.bmp", B_BMP_FORMAT, Reference::kRGB, AlphaRule::kOpaque, 0},
        FixtureCase {"rgb565.bmp", B_BMP_FORMAT, Reference::kRGB, AlphaRule::kOpaque, 8},
        FixtureCase {"rgb.tga", B_TGA_FORMAT, Reference::kRGB, AlphaRule::kOpaque, 0},
        FixtureCase {"rgba.tga", B_TGA_FORMAT, Reference::kRGBA, AlphaRule::kExact, 0},
        FixtureCase {"rle.tga", B_TGA_FORMAT, Reference::kRGBA, AlphaRule::kExact, 0},
        FixtureCase {"palette.tga", B_TGA_FORMAT, Reference::kRGB, AlphaRule::kOpaque, 0},
        FixtureCase {"gray.tga", B_TGA_FORMAT, Reference::kGray, AlphaRule::kOpaque, 0},
        FixtureCase {"raw.ppm", B_PPM_FORMAT, Reference::kRGB, AlphaRule::kOpaque, 0},
        FixtureCase {"plain.ppm", B_PPM_FORMAT, Reference::kRGB, AlphaRule::kOpaque, 0},
        FixtureCase {"raw16.ppm", B_PPM_FORMAT, Reference::kRGB, AlphaRule::kOpaque, 0},
        FixtureCase {"raw.pgm", B_PPM_FORMAT, Reference::kGray, AlphaRule::kOpaque, 0},
        FixtureCase {"plain.pgm", B_PPM_FORMAT, Reference::kGray, AlphaRule::kOpaque, 0},
        FixtureCase {"raw.pbm", B_PPM_FORMAT, Reference::kBits, AlphaRule::kOpaque, 0},
        FixtureCase {"plain.pbm", B_PPM_FORMAT, Reference::kBits, AlphaRule::kOpaque, 0}),
    [](const testing::TestParamInfo<FixtureCase>& info) {
        // Test names may hold only letters, digits and underscores, and must be unique within the
        // suite. Keeping the extension separates rgb.png from rgb.jpg, and "lossless-alpha.webp"
        // becomes "lossless_alpha_webp".
        std::string name = info.param.file;
        for (char& c : name) {
            // The cast matters where char is signed: isalnum is undefined for negative values
            // other than EOF.
            if (!isalnum(static_cast<unsigned char>(c)))
                c = '_';
        }
        return name;
    });

} // namespace
