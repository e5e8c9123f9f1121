// The default roster: its translators in their fixed order, their formats, and the
// choice of a translator by the source's format or by the wanted output type.
#include <Errors.h>
#include <MallocIO.h>
#include <MemoryIO.h>
#include <Rect.h>
#include <Translator.h>
#include <TranslatorRoster.h>

#include <gtest/gtest.h>

#include <string.h>

#include "Picture.h"
#include "ReferencePictures.h"

namespace {

struct Expected
{
    uint32 type;
    const char* formatName;
};

// The rows stand in roster order. The tests use one index for both kOrder[i] and fIds[i], and some
// name a translator by its position alone, such as 6 for TGA, so moving a translator means
// changing those numbers too.
const Expected kOrder[] = {
    {B_PNG_FORMAT, "PNG image"},
    {B_JPEG_FORMAT, "JPEG image"},
    {B_WEBP_FORMAT, "WebP image"},
    {B_TIFF_FORMAT, "TIFF image"},
    {B_GIF_FORMAT, "GIF image"},
    {B_BMP_FORMAT, "BMP image"},
    {B_TGA_FORMAT, "TGA image"},
    {B_PPM_FORMAT, "PPM image"},
};

// Fetches the ids of the shared default roster anew for each test. The roster itself lives on
// between tests, so a setting changed in it would be seen by later ones.
class DefaultRosterTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // The roster allocates the id array and TearDown frees it. When an ASSERT fails here,
        // gtest skips the test body but still runs TearDown, where deleting a null array does
        // nothing.
        ASSERT_EQ(fRoster->GetAllTranslators(&fIds, &fCount), B_OK);
        ASSERT_EQ(fCount, int32(std::size(kOrder)));
    }
    void TearDown() override { delete[] fIds; }

    BTranslatorRoster* fRoster = BTranslatorRoster::Default();
    translator_id* fIds = nullptr;
    int32 fCount = 0;
};

TEST_F(DefaultRosterTest, ListsTheTranslatorsInOrderWithOneNamedBitmapFormatFirst)
{
    EXPECT_EQ(BTranslatorRoster::Default(), fRoster);
    for (int32 i = 0; i < fCount; i++) {
        SCOPED_TRACE(kOrder[i].formatName);
        const char* name = nullptr;
        const char* info = nullptr;
        int32 version = 0;
        ASSERT_EQ(fRoster->GetTranslatorInfo(fIds[i], &name, &info, &version), B_OK);
        EXPECT_GT(strlen(name), 0u);
        EXPECT_GT(strlen(info), 0u);
        EXPECT_GT(version, 0);

        const translation_format* formats = nullptr;
        int32 count = 0;
        ASSERT_EQ(fRoster->GetOutputFormats(fIds[i], &formats, &count), B_OK);
        // Two formats each way: the translator's own one first, then the baseline bitmap stream,
        // so that each translator can both read and write its format.
        ASSERT_EQ(count, 2);
        EXPECT_EQ(formats[0].type, kOrder[i].type);
        EXPECT_EQ(formats[0].group, uint32(B_TRANSLATOR_BITMAP));
        EXPECT_STREQ(formats[0].name, kOrder[i].formatName);
        EXPECT_GT(strlen(formats[0].MIME), 0u);
        EXPECT_EQ(formats[1].type, uint32(B_TRANSLATOR_BITMAP));

        ASSERT_EQ(fRoster->GetInputFormats(fIds[i], &formats, &count), B_OK);
        ASSERT_EQ(count, 2);
        EXPECT_EQ(formats[0].type, kOrder[i].type);
        EXPECT_EQ(formats[1].type, uint32(B_TRANSLATOR_BITMAP));
    }
}

TEST_F(DefaultRosterTest, UnknownIdsAreRefused)
{
    const translation_format* formats = nullptr;
    int32 count = 0;
    // Ids count from 1 in the order of adding, so with eight translators 0 lies just below the
    // range and 9 just above it.
    for (translator_id id : {translator_id(0), translator_id(fCount + 1), translator_id(0xffffffff)}) {
        EXPECT_EQ(fRoster->GetOutputFormats(id, &formats, &count), B_NO_TRANSLATOR);
        EXPECT_EQ(fRoster->GetTranslatorInfo(id, nullptr, nullptr, nullptr), B_NO_TRANSLATOR);
    }
}

// Translating the baseline stream by output type alone reaches the translator of that
// type, and what it wrote is recognised as that type again.
TEST_F(DefaultRosterTest, TranslateByOutputTypePicksTheTranslatorOfThatType)
{
    std::vector<uint8> stream = ToStream(ReferencePicture(Reference::kRGBA));
    for (int32 i = 0; i < fCount; i++) {
        SCOPED_TRACE(kOrder[i].formatName);
        std::vector<uint8> file;
        // Translator id 0 leaves the choice to the roster, which has only the wanted type to go
        // by, since every translator reads the baseline stream.
        ASSERT_EQ(TranslateBytes(fRoster, 0, stream, kOrder[i].type, &file), B_OK);
        // The cast picks BMemoryIO's read-only constructor; a plain uint8* would match the
        // writable one.
        BMemoryIO written(static_cast<const void*>(file.data()), file.size());
        translator_info info;
        ASSERT_EQ(fRoster->Identify(&written, nullptr, &info), B_OK);
        EXPECT_EQ(info.type, kOrder[i].type);
        EXPECT_EQ(info.translator, fIds[i]);
    }
}

TEST_F(DefaultRosterTest, TheBaselineStreamIsIdentifiedAsBitmapsByTheFirstTranslator)
{
    std::vector<uint8> stream = ToStream(ReferencePicture(Reference::kRGB));
    BMemoryIO source(static_cast<const void*>(stream.data()), stream.size());
    translator_info info;
    ASSERT_EQ(fRoster->Identify(&source, nullptr, &info), B_OK);
    EXPECT_EQ(info.type, uint32(B_TRANSLATOR_BITMAP));
    // All eight take this stream as input, and the earliest in the list is expected to win.
    EXPECT_EQ(info.translator, fIds[0]);
    // Asking for TGA narrows the choice to the TGA translator.
    ASSERT_EQ(fRoster->Identify(&source, nullptr, &info, 0, nullptr, B_TGA_FORMAT), B_OK);
    // Index 6 is TGA in kOrder. The source isn't rewound between the two calls, so this also
    // relies on Identify putting the position back.
    EXPECT_EQ(info.translator, fIds[6]);
}

TEST_F(DefaultRosterTest, ANamedTranslatorMustRecogniseTheSource)
{
    std::vector<uint8> png = ReadFixture("rgb.png");
    std::vector<uint8> output;
    // fIds[1] is the JPEG translator. Naming it rules out a search for another, so a PNG file
    // fails here although the roster has a reader for it.
    EXPECT_EQ(TranslateBytes(fRoster, fIds[1], png, B_TRANSLATOR_BITMAP, &output), B_NO_TRANSLATOR);
    EXPECT_TRUE(output.empty());
    ASSERT_EQ(TranslateBytes(fRoster, fIds[0], png, B_TRANSLATOR_BITMAP, &output), B_OK);
    ExpectSamePicture(
        FromStream(output.data(), output.size()), ReferencePicture(Reference::kRGB), 0, AlphaRule::kOpaque);
    // A translator can't write a format of another translator.
    EXPECT_EQ(
        TranslateBytes(fRoster, fIds[0], ToStream(ReferencePicture(Reference::kRGB)), B_TGA_FORMAT, &output),
        B_NO_TRANSLATOR);
}

TEST_F(DefaultRosterTest, DataNoTranslatorKnowsIsRefused)
{
    const char text[] = "just some text, not a picture at all";
    BMemoryIO source(static_cast<const void*>(text), sizeof(text));
    BMallocIO destination;
    translator_info info;
    EXPECT_EQ(fRoster->Identify(&source, nullptr, &info), B_NO_TRANSLATOR);
    EXPECT_EQ(
        fRoster->Translate(&source, nullptr, nullptr, &destination, B_TRANSLATOR_BITMAP), B_NO_TRANSLATOR);
    // A refused translation must leave the destination empty.
    EXPECT_EQ(destination.BufferLength(), 0u);
    BMemoryIO empty(static_cast<const void*>(text), 0);
    EXPECT_EQ(fRoster->Identify(&empty, nullptr, &info), B_NO_TRANSLATOR);
}

TEST_F(DefaultRosterTest, IdentifyAndTranslateStartAtTheStreamPosition)
{
    // Seven bytes of filler put the PNG signature at offset 7, where a look at offset 0 would miss
    // it.
    std::vector<uint8> file(7, 'x');
    std::vector<uint8> png = ReadFixture("rgb.png");
    file.insert(file.end(), png.begin(), png.end());
    BMemoryIO source(static_cast<const void*>(file.data()), file.size());
    source.Seek(7, SEEK_SET);
    translator_info info;
    ASSERT_EQ(fRoster->Identify(&source, nullptr, &info), B_OK);
    EXPECT_EQ(info.type, uint32(B_PNG_FORMAT));
    // Identify has to go back after reading the header, or the Translate below would start in the
    // middle of the file.
    EXPECT_EQ(source.Position(), 7);
    BMallocIO destination;
    // Leaves the destination at position 4, where the output has to begin without touching the
    // bytes before it.
    destination.Write("head", 4);
    ASSERT_EQ(fRoster->Translate(&source, &info, nullptr, &destination, B_TRANSLATOR_BITMAP), B_OK);
    EXPECT_EQ(memcmp(destination.Buffer(), "head", 4), 0);
    ExpectSamePicture(
        FromStream(static_cast<const uint8*>(destination.Buffer()) + 4, destination.BufferLength() - 4),
        ReferencePicture(Reference::kRGB), 0, AlphaRule::kOpaque);
}

TEST_F(DefaultRosterTest, TranslatorsWithoutSettingsSayNotSupported)
{
    // GIF, BMP and PPM, by their index in kOrder.
    for (int32 i : {4, 5, 7}) {
        // A non-null pointer to something that is no view, never followed here: the null check
        // below passes only if the call clears it.
        BView* view = reinterpret_cast<BView*>(&fCount);
        BRect extent(0, 0, 239, 239);
        EXPECT_EQ(fRoster->MakeConfigurationView(fIds[i], nullptr, &view, &extent), B_NOT_SUPPORTED)
            << kOrder[i].formatName;
        EXPECT_EQ(view, nullptr);
    }
}

// A translator of the program's own: added after the built-in ones, it gets the next id
// and is asked like any other.
class RefusingTranslator : public BTranslator
{
public:
    const char* TranslatorName() const override { return "Refusing"; }
    const char* TranslatorInfo() const override { return "Recognises everything, writes nothing."; }
    int32 TranslatorVersion() const override { return 1; }
    const translation_format* InputFormats(int32* count) const override { return Formats(count); }
    const translation_format* OutputFormats(int32* count) const override { return Formats(count); }
    status_t Identify(
        BPositionIO*, const translation_format*, BMessage*, translator_info* info, uint32) override
    {
        *info = translator_info {};
        info->type = 'none';
        info->quality = info->capability = 1;
        return B_OK;
    }
    status_t Translate(BPositionIO*, const translator_info*, BMessage*, uint32, BPositionIO*) override
    {
        // B_ERROR differs from the roster's own B_NO_TRANSLATOR, so a test can tell that this
        // method was reached.
        return B_ERROR;
    }

private:
    static const translation_format* Formats(int32* count)
    {
        // Static, as the caller uses the returned pointer after this function has ended. The one
        // entry serves as both input and output format.
        static const translation_format sFormat = {'none', B_TRANSLATOR_BITMAP, 1, 1, "x/none", "Nothing"};
        *count = 1;
        return &sFormat;
    }
};

TEST(RosterTest, AddedTranslatorsFollowAndTheBestScoreWins)
{
    BTranslatorRoster roster;
    translator_id* ids = nullptr;
    // Starts at -1 so that the 0 below must have been written by the roster.
    int32 count = -1;
    ASSERT_EQ(roster.GetAllTranslators(&ids, &count), B_OK);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(ids, nullptr);
    EXPECT_EQ(roster.AddTranslator(nullptr), B_BAD_VALUE);

    translator_id refusing = 0;
    ASSERT_EQ(roster.AddTranslator(new RefusingTranslator, &refusing), B_OK);
    EXPECT_EQ(refusing, 1u);
    std::vector<uint8> png = ReadFixture("rgb.png");
    BMemoryIO source(static_cast<const void*>(png.data()), png.size());
    translator_info info;
    ASSERT_EQ(roster.Identify(&source, nullptr, &info), B_OK);
    EXPECT_EQ(info.translator, refusing);
    std::vector<uint8> output;
    // This translator is the only one in the roster, and its failure must come through unchanged,
    // not as B_NO_TRANSLATOR.
    EXPECT_EQ(TranslateBytes(&roster, 0, png, B_TRANSLATOR_BITMAP, &output), B_ERROR);
}

} // namespace
