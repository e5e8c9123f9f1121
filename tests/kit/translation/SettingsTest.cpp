// Each translator's settings change the files it writes from then on, and may be
// changed from another thread while it writes.
#include <Errors.h>

#include <gtest/gtest.h>

#include <string.h>

#include <atomic>
#include <thread>

#include "Picture.h"
#include "translators/jpeg/JPEGTranslator.h"
#include "translators/png/PNGTranslator.h"
#include "translators/tga/TGATranslator.h"
#include "translators/tiff/TIFFTranslator.h"
#include "translators/webp/WebPTranslator.h"

namespace {

// Wide flat bands: runs for RLE, detail for the JPEG quality to matter.
Picture BandPicture()
{
    Picture picture(64, 32, false);
    for (uint32 y = 0; y < picture.height; y++) {
        for (uint32 x = 0; x < picture.width; x++) {
            uint8* pixel = picture.At(x, y);
            pixel[0] = uint8((x / 16) * 60);
            pixel[1] = uint8(y * 8);
            pixel[2] = uint8((x * 37) ^ (y * 11));
            pixel[3] = 255;
        }
    }
    return picture;
}

std::vector<uint8> Save(BTranslator* translator, uint32 type)
{
    std::vector<uint8> file;
    // EXPECT and not ASSERT, which needs a function returning void. The picture is the same every
    // time, so files of one type differ only through the settings.
    EXPECT_EQ(TranslateBytes(translator, ToStream(BandPicture()), type, &file), B_OK);
    return file;
}

uint16 LittleEndian16(const uint8* p)
{
    // Bytes 3 and 1 give 3 + 1 * 256 = 259.
    return uint16(p[0] | p[1] << 8);
}

uint32 LittleEndian32(const uint8* p)
{
    // Each byte is widened first: as an int, a top byte of 128 or more would be shifted into the
    // sign bit.
    return uint32(p[0]) | uint32(p[1]) << 8 | uint32(p[2]) << 16 | uint32(p[3]) << 24;
}

// The Compression tag of the first directory of a little-endian TIFF file.
int TIFFCompression(const std::vector<uint8>& file)
{
    // -1 stands for a file that can't be parsed or has no such tag, and matches none of the
    // expected values.
    if (file.size() < 8 || memcmp(file.data(), "II", 2) != 0)
        return -1;
    uint32 directory = LittleEndian32(&file[4]);
    if (directory + 2 > file.size())
        return -1;
    uint16 entries = LittleEndian16(&file[directory]);
    for (uint16 i = 0; i < entries; i++) {
        // The directory starts with a two-byte entry count, followed by entries of 12 bytes: with
        // the directory at 8, entry 1 is at 8 + 2 + 12 = 22.
        size_t entry = directory + 2 + size_t(i) * 12;
        if (entry + 12 > file.size())
            return -1;
        // 259 is the Compression tag. Its value is a 16-bit number, small enough to stand in the
        // entry itself, at byte 8.
        if (LittleEndian16(&file[entry]) == 259)
            return LittleEndian16(&file[entry + 8]);
    }
    return -1;
}

TEST(SettingsTest, PNGInterlacingFollowsTheSetting)
{
    kit::PNGTranslator png;
    EXPECT_FALSE(png.GetSettings().interlaced);
    // Byte 28 of a PNG file is the interlace method of its header chunk.
    EXPECT_EQ(Save(&png, B_PNG_FORMAT)[28], 0);
    png.SetSettings({true});
    EXPECT_EQ(Save(&png, B_PNG_FORMAT)[28], 1);
    png.SetSettings({false});
    EXPECT_EQ(Save(&png, B_PNG_FORMAT)[28], 0);
}

TEST(SettingsTest, JPEGQualityFollowsTheSettingWithinItsRange)
{
    kit::JPEGTranslator jpeg;
    EXPECT_EQ(jpeg.GetSettings().quality, 90);
    jpeg.SetSettings({95});
    size_t fine = Save(&jpeg, B_JPEG_FORMAT).size();
    jpeg.SetSettings({10});
    size_t coarse = Save(&jpeg, B_JPEG_FORMAT).size();
    EXPECT_LT(coarse * 2, fine);
    // Values outside 0 to 100 are pulled to the nearer end, not refused.
    jpeg.SetSettings({-5});
    EXPECT_EQ(jpeg.GetSettings().quality, 0);
    jpeg.SetSettings({150});
    EXPECT_EQ(jpeg.GetSettings().quality, 100);
}

TEST(SettingsTest, WebPLosslessAndQualityFollowTheSettings)
{
    kit::WebPTranslator webp;
    EXPECT_FALSE(webp.GetSettings().lossless);
    std::vector<uint8> lossy = Save(&webp, B_WEBP_FORMAT);
    ASSERT_GT(lossy.size(), 16u);
    // A WebP file starts with RIFF, a four-byte size and WEBP, so the first chunk's name is at
    // byte 12: VP8 and a space for lossy data, VP8L for lossless.
    EXPECT_EQ(memcmp(&lossy[12], "VP8 ", 4), 0);
    webp.SetSettings({20, false});
    EXPECT_LT(Save(&webp, B_WEBP_FORMAT).size(), lossy.size());
    webp.SetSettings({90, true});
    std::vector<uint8> lossless = Save(&webp, B_WEBP_FORMAT);
    ASSERT_GT(lossless.size(), 16u);
    EXPECT_EQ(memcmp(&lossless[12], "VP8L", 4), 0);
}

TEST(SettingsTest, TGARunLengthEncodingFollowsTheSetting)
{
    kit::TGATranslator tga;
    EXPECT_FALSE(tga.GetSettings().rle);
    std::vector<uint8> plain = Save(&tga, B_TGA_FORMAT);
    // Byte 2 of the TGA header is the image type: 2 for plain true colour, 10 for the run-length
    // encoded kind.
    EXPECT_EQ(plain[2], 2);
    // 18 bytes of header, 6144 of pixels at three bytes each and 26 of footer, 6188 in all.
    EXPECT_EQ(plain.size(), 18 + 64 * 32 * 3 + 26u);
    tga.SetSettings({true});
    std::vector<uint8> rle = Save(&tga, B_TGA_FORMAT);
    EXPECT_EQ(rle[2], 10);
    // Only a difference is asked for: neighbours in a row of this picture are never equal, so
    // encoding may even make the file larger.
    EXPECT_NE(rle.size(), plain.size());
}

TEST(SettingsTest, TIFFCompressionFollowsTheSetting)
{
    kit::TIFFTranslator tiff;
    EXPECT_EQ(tiff.GetSettings().compression, kit::TIFFSettings::kLZW);
    // The numbers are the values TIFF defines for its Compression tag.
    const std::pair<kit::TIFFSettings::Compression, int> kCases[] = {
        {kit::TIFFSettings::kNone, 1},
        {kit::TIFFSettings::kLZW, 5},
        {kit::TIFFSettings::kDeflate, 8},
        {kit::TIFFSettings::kPackBits, 32773},
    };
    for (const auto& [compression, tag] : kCases) {
        tiff.SetSettings({compression});
        EXPECT_EQ(TIFFCompression(Save(&tiff, B_TIFF_FORMAT)), tag);
    }
}

// A settings view changes the settings in its window's thread while a save may be
// running in another: every file is written whole with one setting or the other.
TEST(SettingsTest, SettingsMayChangeWhileAnotherThreadSaves)
{
    kit::PNGTranslator png;
    std::atomic<bool> done {false};
    std::thread changer([&] {
        for (int i = 0; !done.load(); i++)
            png.SetSettings({i % 2 == 0});
    });
    for (int i = 0; i < 20; i++) {
        std::vector<uint8> file = Save(&png, B_PNG_FORMAT);
        ASSERT_GT(file.size(), 28u);
        EXPECT_TRUE(file[28] == 0 || file[28] == 1);
    }
    // Must come before the join, or the other thread's loop would never end.
    done = true;
    changer.join();
}

} // namespace
