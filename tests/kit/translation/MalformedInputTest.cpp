// Image files are outside input: no damaged, truncated or oversized file may crash a
// reader, and a reader that succeeds must write a whole, well-formed baseline stream.
#include <Errors.h>
#include <TranslatorRoster.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "BaselineImage.h"
#include "Picture.h"

namespace {

std::vector<uint8> ReadFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Translates to the baseline stream with the default roster; a success must give a
// stream of exactly the size its header announces.
status_t Decode(const std::vector<uint8>& file)
{
    std::vector<uint8> stream;
    status_t status = TranslateBytes(BTranslatorRoster::Default(), 0, file, B_TRANSLATOR_BITMAP, &stream);
    if (status == B_OK) {
        TranslatorBitmap header;
        EXPECT_GE(stream.size(), B_TRANSLATOR_BITMAP_HEADER_SIZE);
        if (stream.size() >= B_TRANSLATOR_BITMAP_HEADER_SIZE) {
            EXPECT_EQ(kit::BaselineImage::ParseHeader(stream.data(), &header, nullptr, nullptr), B_OK);
            EXPECT_EQ(stream.size(), B_TRANSLATOR_BITMAP_HEADER_SIZE + header.dataSize);
        }
    }
    return status;
}

TEST(MalformedInputTest, TheFuzzCorpusNeverBreaksAReader)
{
    int files = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(CORPUS_DIR)) {
        if (!entry.is_regular_file())
            continue;
        SCOPED_TRACE(entry.path().string());
        Decode(ReadFile(entry.path()));
        files++;
    }
    EXPECT_GT(files, 100);
}

TEST(MalformedInputTest, EveryTruncationOfEveryFixtureIsSafe)
{
    for (const auto& entry : std::filesystem::directory_iterator(FIXTURE_DIR)) {
        std::vector<uint8> file = ReadFile(entry.path());
        if (entry.path().extension() == ".py" || file.size() > 4096)
            continue;
        SCOPED_TRACE(entry.path().filename().string());
        for (size_t length = 0; length < file.size(); length++)
            Decode(std::vector<uint8>(file.begin(), file.begin() + length));
    }
}

struct HugeCase
{
    const char* file; // in the corpus
};

void PrintTo(const HugeCase& c, std::ostream* out)
{
    *out << c.file;
}

class HugePictureTest : public testing::TestWithParam<HugeCase>
{
};

// Headers that claim pictures beyond the limits are refused as unreadable, before the
// pixels are allocated.
TEST_P(HugePictureTest, IsRefusedAsIllegalData)
{
    EXPECT_EQ(Decode(ReadFile(std::filesystem::path(CORPUS_DIR) / GetParam().file)), B_ILLEGAL_DATA);
}

INSTANTIATE_TEST_SUITE_P(Headers, HugePictureTest,
    testing::Values(HugeCase {"png/huge-sides.png"}, HugeCase {"png/huge-area.png"},
        HugeCase {"jpeg/huge-area.jpg"}, HugeCase {"webp/huge-area.webp"}, HugeCase {"tiff/huge-area.tif"},
        HugeCase {"gif/huge-area.gif"}, HugeCase {"bmp/huge-sides.bmp"}, HugeCase {"bmp/huge-area.bmp"},
        HugeCase {"tga/huge-area.tga"}, HugeCase {"tga/huge-rle.tga"}, HugeCase {"ppm/huge-sides.ppm"},
        HugeCase {"ppm/huge-area.ppm"}, HugeCase {"bits/huge-area.bits"}),
    [](const testing::TestParamInfo<HugeCase>& info) {
        std::string name = info.param.file;
        for (char& c : name) {
            if (!isalnum(static_cast<unsigned char>(c)))
                c = '_';
        }
        return name;
    });

} // namespace
