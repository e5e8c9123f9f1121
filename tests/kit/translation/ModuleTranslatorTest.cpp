// A codec's translator lives in a module loaded at its first use. A module that is missing,
// damaged or holds another translator must leave a translator that refuses every stream
// with a clear reason, and the program running.
#include <Errors.h>
#include <MemoryIO.h>
#include <TranslatorRoster.h>
#include <View.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "CodecFormats.h"
#include "ModuleTranslator.h"
#include "Picture.h"

namespace {

struct BadModule
{
    const char* name;
    const char* file; // in a folder of the test's own; "" for the PNG module of the build
    const char* content; // written to the file; nullptr: no file
    const char* reason; // part of the error
};

const BadModule kBadModules[] = {
    {"missing", "png.so", nullptr, "No such file"},
    {"not a shared object", "png.so", "PNG is a picture format\n", "png.so"},
    {"another translator", "", nullptr, "holds the translator of PNG images"},
};

class ModuleTranslatorTest : public testing::TestWithParam<BadModule>
{
protected:
    void SetUp() override
    {
        fFolder = std::filesystem::path(testing::TempDir()) / ("modules-" + std::to_string(getpid()));
        std::filesystem::create_directories(fFolder);
    }
    void TearDown() override { std::filesystem::remove_all(fFolder); }

    std::string ModulePath(const BadModule& bad) const
    {
        if (*bad.file == '\0')
            return kit::TranslatorModuleFolder() + "/png.so";
        const std::filesystem::path path = fFolder / bad.file;
        if (bad.content != nullptr)
            std::ofstream(path) << bad.content;
        return path;
    }

    std::filesystem::path fFolder;
};

TEST_P(ModuleTranslatorTest, AModuleThatCannotServeRefusesEveryStreamAndSaysWhyOnce)
{
    const BadModule& bad = GetParam();
    // The JPEG translator's description over a module that cannot give it.
    kit::ModuleTranslator translator(kit::kJPEGFormat, ModulePath(bad));
    EXPECT_STREQ(translator.TranslatorName(), "JPEG images");
    int32 count = 0;
    ASSERT_NE(translator.OutputFormats(&count), nullptr);
    EXPECT_EQ(count, 2);

    const std::vector<uint8> jpeg = ReadFixture("gray.jpg");
    BMemoryIO source(jpeg.data(), jpeg.size());
    translator_info info {};
    testing::internal::CaptureStderr();
    EXPECT_EQ(translator.Identify(&source, nullptr, nullptr, &info, 0), B_NO_TRANSLATOR);
    std::vector<uint8> output;
    EXPECT_EQ(TranslateBytes(&translator, jpeg, B_TRANSLATOR_BITMAP, &output), B_ERROR);
    BView* view = nullptr;
    BRect extent;
    EXPECT_EQ(translator.MakeConfigurationView(nullptr, &view, &extent), B_NOT_SUPPORTED);
    EXPECT_EQ(view, nullptr);
    const std::string said = testing::internal::GetCapturedStderr();

    const std::string error = translator.LoadError();
    EXPECT_NE(error.find("cannot load the translator of JPEG images"), std::string::npos) << error;
    EXPECT_NE(error.find(bad.reason), std::string::npos) << error;
    EXPECT_EQ(said.find(error), said.rfind(error)) << said;
    EXPECT_NE(said.find(error), std::string::npos) << said;
}

INSTANTIATE_TEST_SUITE_P(Modules, ModuleTranslatorTest, testing::ValuesIn(kBadModules),
    [](const testing::TestParamInfo<BadModule>& param) {
        std::string name = param.param.name;
        for (char& c : name)
            if (!isalnum(static_cast<unsigned char>(c)))
                c = '_';
        return name;
    });

bool Mapped(const std::string& file)
{
    std::ifstream maps("/proc/self/maps");
    std::string line;
    while (std::getline(maps, line))
        if (line.size() >= file.size() && line.compare(line.size() - file.size(), file.size(), file) == 0)
            return true;
    return false;
}

// Each test runs in a process of its own, so nothing has loaded the module before.
TEST(ModuleTranslatorTest, TheRosterListsACodecsFormatsWithoutItsModuleAndLoadsItToRead)
{
    const std::string module = kit::TranslatorModuleFolder() + "/png.so";
    BTranslatorRoster* roster = BTranslatorRoster::Default();
    const translation_format* formats = nullptr;
    int32 count = 0;
    ASSERT_EQ(roster->GetOutputFormats(1, &formats, &count), B_OK);
    EXPECT_STREQ(formats[0].name, "PNG image");
    EXPECT_FALSE(Mapped(module));

    std::vector<uint8> output;
    EXPECT_EQ(TranslateBytes(roster, 1, ReadFixture("gray16.png"), B_TRANSLATOR_BITMAP, &output), B_OK);
    EXPECT_TRUE(Mapped(module));
}

} // namespace
