// Saving a canvas-sized B_RGB32 picture as the program does: the bitmap lent to a
// BBitmapStream, translated by each default translator into its first bitmap format,
// then taken back. ImageMagick reads every file at 501 x 502, with exactly the canvas's
// pixels for the lossless formats.
#include <Bitmap.h>
#include <BitmapStream.h>
#include <Errors.h>
#include <MallocIO.h>
#include <TranslatorRoster.h>

#include <gtest/gtest.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "Picture.h"

namespace {

// The background colour with stripes of pen colours; the alpha bytes hold what a
// composed B_RGB32 picture may hold there: nothing meaningful.
Picture CanvasPicture()
{
    static const uint8 kPens[][3]
        = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 0}, {128, 0, 255}, {255, 128, 0}};
    Picture picture(501, 502, false);
    for (uint32 y = 0; y < picture.height; y++) {
        for (uint32 x = 0; x < picture.width; x++) {
            uint8* pixel = picture.At(x, y);
            uint32 stripe = (x + 2 * y) / 40;
            bool pen = (x + 2 * y) % 40 < 6;
            const uint8* color = kPens[stripe % 6];
            pixel[0] = pen ? color[2] : 200;
            pixel[1] = pen ? color[1] : 60;
            pixel[2] = pen ? color[0] : 40;
            pixel[3] = pen ? 255 : 0;
        }
    }
    return picture;
}

double MeanError(const Picture& a, const Picture& b)
{
    double total = 0;
    for (size_t i = 0; i < a.pixels.size(); i++) {
        if (i % 4 != 3)
            total += abs(int(a.pixels[i]) - int(b.pixels[i]));
    }
    return total / (a.pixels.size() * 3 / 4);
}

struct CanvasCase
{
    int32 translator; // index in the default roster
    const char* extension;
    bool lossless;
};

void PrintTo(const CanvasCase& c, std::ostream* out)
{
    *out << c.extension;
}

class CanvasSaveTest : public testing::TestWithParam<CanvasCase>
{
};

TEST_P(CanvasSaveTest, ImageMagickReadsTheCanvasBack)
{
    const CanvasCase& c = GetParam();
    BTranslatorRoster* roster = BTranslatorRoster::Default();
    translator_id* ids = nullptr;
    int32 count = 0;
    ASSERT_EQ(roster->GetAllTranslators(&ids, &count), B_OK);
    translator_id id = ids[c.translator];
    delete[] ids;
    const translation_format* formats = nullptr;
    int32 formatCount = 0;
    ASSERT_EQ(roster->GetOutputFormats(id, &formats, &formatCount), B_OK);
    uint32 format = formats[0].type;

    Picture picture = CanvasPicture();
    BBitmap* canvas = new BBitmap(BRect(0, 0, 500, 501), B_RGB32, true, true);
    ASSERT_TRUE(canvas->IsValid());
    memcpy(canvas->Bits(), picture.pixels.data(), picture.pixels.size());
    BBitmap* lent = canvas;
    BMallocIO file;
    status_t status;
    {
        BBitmapStream stream(lent);
        status = roster->Translate(id, &stream, nullptr, &file, format);
        ASSERT_EQ(stream.DetachBitmap(&lent), B_OK);
    }
    ASSERT_EQ(status, B_OK);
    EXPECT_EQ(lent, canvas);
    delete canvas;

    const uint8* bytes = static_cast<const uint8*>(file.Buffer());
    std::string path
        = WriteTemporaryFile(std::vector<uint8>(bytes, bytes + file.BufferLength()), c.extension);
    std::optional<Picture> read = ReadWithImageMagick(path);
    if (!read.has_value()) {
        remove(path.c_str());
        GTEST_SKIP() << "ImageMagick is not installed";
    }
    EXPECT_EQ(IdentifySize(path), "501 502");
    if (c.lossless) {
        ExpectSamePicture(*read, picture, 0, AlphaRule::kOpaque);
    } else {
        ASSERT_EQ(read->pixels.size(), picture.pixels.size());
        // Thin saturated stripes lose colour to chroma subsampling; swapped channels would
        // be off by about 100.
        EXPECT_LT(MeanError(*read, picture), 20.0);
    }
    remove(path.c_str());
}

INSTANTIATE_TEST_SUITE_P(Formats, CanvasSaveTest,
    testing::Values(CanvasCase {0, ".png", true}, CanvasCase {1, ".jpg", false},
        CanvasCase {2, ".webp", false}, CanvasCase {3, ".tif", true}, CanvasCase {4, ".gif", true},
        CanvasCase {5, ".bmp", true}, CanvasCase {6, ".tga", true}, CanvasCase {7, ".ppm", true}),
    [](const testing::TestParamInfo<CanvasCase>& info) { return std::string(info.param.extension + 1); });

} // namespace
