// BBitmapStream presents a bitmap as the baseline stream and makes one from it;
// BTranslationUtils reads files into bitmaps through the roster.
#include <Bitmap.h>
#include <BitmapStream.h>
#include <Errors.h>
#include <MallocIO.h>
#include <MemoryIO.h>
#include <TranslationUtils.h>
#include <TranslatorRoster.h>

#include <gtest/gtest.h>

#include <stdio.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "Picture.h"
#include "ReferencePictures.h"

namespace {

// Carries reference pictures into and out of bitmaps and compares what comes back. MakeBitmap and
// PictureOf convert between the tests' Picture and a BBitmap, and the tests put a BBitmapStream
// between the two, either wrapped around a bitmap to be read or empty to be written. The stream
// owns its bitmap until DetachBitmap hands it to the caller, who then deletes it. The last tests
// go through the translator roster, from memory and from files, where a null bitmap means failure.
BBitmap* MakeBitmap(const Picture& picture)
{
    BBitmap* bitmap = new BBitmap(
        BRect(0, 0, float(picture.width) - 1, float(picture.height) - 1), picture.alpha ? B_RGBA32 : B_RGB32);
    EXPECT_TRUE(bitmap->IsValid());
    // A single copy works only while both sides have rows of width * 4 bytes with no padding
    // between them.
    memcpy(bitmap->Bits(), picture.pixels.data(), picture.pixels.size());
    return bitmap;
}

Picture PictureOf(const BBitmap* bitmap)
{
    // IntegerWidth() and IntegerHeight() are differences between inclusive edges, so a picture 5
    // pixels wide reports 4 and needs the 1 added.
    Picture picture(uint32(bitmap->Bounds().IntegerWidth()) + 1, uint32(bitmap->Bounds().IntegerHeight()) + 1,
        bitmap->ColorSpace() == B_RGBA32);
    EXPECT_EQ(size_t(bitmap->BitsLength()), picture.pixels.size());
    memcpy(picture.pixels.data(), bitmap->Bits(), picture.pixels.size());
    return picture;
}

// A bitmap that says when it is deleted.
class WatchedBitmap : public BBitmap
{
public:
    WatchedBitmap(bool* deleted)
        : BBitmap(BRect(0, 0, 4, 2), B_RGB32)
        , fDeleted(deleted)
    {
    }
    // Runs even when the object is deleted through a BBitmap pointer, as the stream and the tests
    // do. The flag must outlive the bitmap.
    ~WatchedBitmap() override { *fDeleted = true; }

private:
    bool* fDeleted;
};

TEST(BitmapStreamTest, ReadsAsTheBaselineStreamOfTheBitmap)
{
    Picture picture = ReferencePicture(Reference::kRGBA);
    BBitmap* bitmap = MakeBitmap(picture);
    BBitmapStream stream(bitmap);
    std::vector<uint8> expected = ToStream(picture);
    off_t size = 0;
    ASSERT_EQ(stream.GetSize(&size), B_OK);
    ASSERT_EQ(size, off_t(expected.size()));
    // Read in uneven pieces, across the end of the header.
    std::vector<uint8> read(expected.size() + 10);
    size_t done = 0;
    // The stream is 32 + 3 * 20 = 92 bytes. The first two reads end at 5 and 35, so the second
    // spans header and pixels, and the last asks for 1000 when 50 are left and must return just
    // those.
    for (size_t piece : {5, 30, 7, 1000}) {
        ssize_t got = stream.Read(read.data() + done, piece);
        ASSERT_GE(got, 0);
        done += size_t(got);
    }
    EXPECT_EQ(done, expected.size());
    read.resize(done);
    EXPECT_EQ(read, expected);
    BBitmap* back = nullptr;
    ASSERT_EQ(stream.DetachBitmap(&back), B_OK);
    EXPECT_EQ(back, bitmap);
    // A bitmap can be detached once; afterwards the stream has none to give and the caller must
    // delete it.
    EXPECT_EQ(stream.DetachBitmap(&back), B_ERROR);
    delete back;
}

TEST(BitmapStreamTest, OwnsItsBitmapUntilDetached)
{
    bool deleted = false;
    {
        // Nobody detaches this one, so the stream's destructor at the end of the scope has to
        // delete it.
        BBitmapStream stream(new WatchedBitmap(&deleted));
    }
    EXPECT_TRUE(deleted);

    deleted = false;
    BBitmap* kept = nullptr;
    {
        BBitmapStream stream(new WatchedBitmap(&deleted));
        ASSERT_EQ(stream.DetachBitmap(&kept), B_OK);
    }
    EXPECT_FALSE(deleted);
    delete kept;
    EXPECT_TRUE(deleted);
}

TEST(BitmapStreamTest, ReceivesATranslationWrittenInAnyPieces)
{
    Picture picture = ReferencePicture(Reference::kRGB);
    std::vector<uint8> bytes = ToStream(picture);
    BBitmapStream stream;
    BBitmap* bitmap = nullptr;
    // Nothing has been written yet, so there is no header to make a bitmap from.
    EXPECT_EQ(stream.DetachBitmap(&bitmap), B_ERROR);
    size_t done = 0;
    // Pieces of 1, 4, 7, 10, 13, 16, 19 and 22 bytes add up to the 92 of the stream. The fifth
    // runs from 22 to 35, so the header's end falls inside a piece and the stream has to collect
    // the header across calls.
    for (size_t piece = 1; done < bytes.size(); piece += 3) {
        size_t count = std::min(piece, bytes.size() - done);
        ASSERT_EQ(stream.Write(bytes.data() + done, count), ssize_t(count));
        done += count;
    }
    ASSERT_EQ(stream.DetachBitmap(&bitmap), B_OK);
    EXPECT_EQ(bitmap->ColorSpace(), B_RGB32);
    ExpectSamePicture(PictureOf(bitmap), picture, 0, AlphaRule::kOpaque);
    delete bitmap;
}

TEST(BitmapStreamTest, RowsLongerThanTheBitmapsAreCutToIt)
{
    Picture picture = ReferencePicture(Reference::kRGBA);
    std::vector<uint8> bytes = ToStream(picture);
    std::vector<uint8> padded(bytes.begin(), bytes.begin() + 32);
    // Index 23 is the low byte of the big-endian field at 20, and 31 that of the field at 28. Both
    // new values fit in one byte, so the other three stay zero.
    padded[23] = 24; // rows of 24 bytes
    padded[31] = 72; // 3 rows of them
    for (uint32 y = 0; y < 3; y++) {
        padded.insert(padded.end(), bytes.begin() + 32 + y * 20, bytes.begin() + 32 + (y + 1) * 20);
        // Filler that belongs to no pixel; if rows were not cut, it would shift the following row
        // by one pixel.
        padded.insert(padded.end(), 4, 0xee);
    }
    BBitmapStream stream;
    ASSERT_EQ(stream.Write(padded.data(), padded.size()), ssize_t(padded.size()));
    BBitmap* bitmap = nullptr;
    ASSERT_EQ(stream.DetachBitmap(&bitmap), B_OK);
    ExpectSamePicture(PictureOf(bitmap), picture, 0, AlphaRule::kExact);
    delete bitmap;
}

TEST(BitmapStreamTest, RefusesWritesThatDoNotFitTheHeader)
{
    std::vector<uint8> bytes = ToStream(ReferencePicture(Reference::kRGB));
    BBitmapStream early;
    // Offset 40 lies among the pixels, but without a header the stream cannot know the bitmap's
    // shape yet.
    EXPECT_EQ(early.WriteAt(40, bytes.data(), 4), B_NO_INIT);

    std::vector<uint8> huge = bytes;
    huge[13] = 0x90; // right edge 2^33: far too wide
    BBitmapStream refused;
    EXPECT_LT(refused.Write(huge.data(), 32), 0);
    BBitmap* bitmap = nullptr;
    EXPECT_EQ(refused.DetachBitmap(&bitmap), B_ERROR);

    BBitmapStream stream;
    ASSERT_EQ(stream.Write(bytes.data(), bytes.size()), ssize_t(bytes.size()));
    // The position is at the end of the size the header announced, so even one byte more does not
    // fit.
    EXPECT_EQ(stream.Write("x", 1), B_BAD_VALUE);
    // Writing the same header again is accepted, while a different one is not, since the bitmap
    // already exists.
    EXPECT_EQ(stream.WriteAt(0, bytes.data(), 32), 32);
    EXPECT_EQ(stream.WriteAt(0, huge.data(), 32), B_NOT_ALLOWED);
    EXPECT_EQ(stream.SetSize(0), B_NOT_SUPPORTED);
}

TEST(BitmapStreamTest, SavesABitmapThroughTheRosterAndGivesItBack)
{
    Picture picture = ReferencePicture(Reference::kRGBA);
    BBitmap* canvas = MakeBitmap(picture);
    BBitmapStream stream(canvas);
    BMallocIO file;
    ASSERT_EQ(BTranslatorRoster::Default()->Translate(&stream, nullptr, nullptr, &file, B_TGA_FORMAT), B_OK);
    BBitmap* back = nullptr;
    // Taking the canvas back makes the test its owner again. Left in the stream, it would be
    // deleted a second time by the stream's destructor.
    ASSERT_EQ(stream.DetachBitmap(&back), B_OK);
    EXPECT_EQ(back, canvas);

    BMemoryIO written(file.Buffer(), file.BufferLength());
    BBitmap* read = BTranslationUtils::GetBitmap(&written);
    ASSERT_NE(read, nullptr);
    ExpectSamePicture(PictureOf(read), picture, 0, AlphaRule::kExact);
    delete read;
    delete canvas;
}

// One fixture with the reference it must match; the rule and tolerance are passed on to
// ExpectSamePicture.
struct FileCase
{
    const char* fixture;
    Reference reference;
    AlphaRule rule;
    int tolerance;
};

void PrintTo(const FileCase& c, std::ostream* out)
{
    *out << c.fixture;
}

class GetBitmapFileTest : public testing::TestWithParam<FileCase>
{
};

TEST_P(GetBitmapFileTest, ReadsEveryFormatIntoABitmap)
{
    const FileCase& c = GetParam();
    BBitmap* bitmap = BTranslationUtils::GetBitmapFile((std::string(FIXTURE_DIR) + "/" + c.fixture).c_str());
    // An assertion, because the lines below dereference the bitmap.
    ASSERT_NE(bitmap, nullptr);
    EXPECT_EQ(bitmap->Bounds(), BRect(0, 0, 4, 2));
    ExpectSamePicture(PictureOf(bitmap), ReferencePicture(c.reference), c.tolerance, c.rule);
    delete bitmap;
}

// Only the JPEG gets a tolerance, as its compression loses detail; the GIF is compared under the
// binary alpha rule.
INSTANTIATE_TEST_SUITE_P(Formats, GetBitmapFileTest,
    testing::Values(FileCase {"rgba.png", Reference::kRGBA, AlphaRule::kExact, 0},
        FileCase {"rgb.jpg", Reference::kRGB, AlphaRule::kOpaque, 6},
        FileCase {"lossless.webp", Reference::kRGB, AlphaRule::kOpaque, 0},
        FileCase {"lzw.tif", Reference::kRGB, AlphaRule::kOpaque, 0},
        FileCase {"transparent.gif", Reference::kBinaryAlpha, AlphaRule::kBinary, 0},
        FileCase {"rgb24.bmp", Reference::kRGB, AlphaRule::kOpaque, 0},
        FileCase {"rle.tga", Reference::kRGBA, AlphaRule::kExact, 0},
        FileCase {"raw.ppm", Reference::kRGB, AlphaRule::kOpaque, 0}));

TEST(GetBitmapFileTest, GivesNothingForWhatIsNotAReadablePicture)
{
    std::vector<uint8> png = ReadFixture("rgb.png");
    // A PNG's signature and IHDR chunk take 8 + 25 = 33 bytes, so a cut at 40 keeps the picture's
    // size but loses its pixels. The file can be recognised and still must give no bitmap.
    std::string damaged = WriteTemporaryFile(std::vector<uint8>(png.begin(), png.begin() + 40), ".png");
    std::string text = WriteTemporaryFile({'h', 'e', 'l', 'l', 'o'}, ".txt");
    for (const std::string& path :
        {damaged, text, std::string("/nonexistent/x.png"), std::string(FIXTURE_DIR)})
        EXPECT_EQ(BTranslationUtils::GetBitmapFile(path.c_str()), nullptr) << path;
    EXPECT_EQ(BTranslationUtils::GetBitmapFile(nullptr), nullptr);
    // A roster without translators reads nothing.
    BTranslatorRoster empty;
    EXPECT_EQ(
        BTranslationUtils::GetBitmapFile((std::string(FIXTURE_DIR) + "/rgb.png").c_str(), &empty), nullptr);
    // The same reading by entry_ref, made of a directory and a leaf name, must succeed.
    entry_ref ref(FIXTURE_DIR, "raw.ppm");
    BBitmap* bitmap = BTranslationUtils::GetBitmap(&ref);
    EXPECT_NE(bitmap, nullptr);
    delete bitmap;
    remove(damaged.c_str());
    remove(text.c_str());
}

} // namespace
