// The metadata stored in the built executable, read back and compared with what it must hold:
// byte for byte where the values fix the bytes, and by shape for the icons.
#include <gtest/gtest.h>

#include <Message.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <sstream>

#include "DesktopFiles.h"
#include "XSession.h"

namespace {

using desktop::BuildPath;
using desktop::Resource;

std::vector<uint8> Bytes(const std::string& s)
{
    return std::vector<uint8>(s.begin(), s.end());
}

// Keeps the terminating NUL, which the stored strings carry as part of their data: strlen leaves
// it out, so "image" would give six bytes, not five.
std::vector<uint8> MimeString(const char* mime)
{
    return std::vector<uint8>(mime, mime + std::strlen(mime) + 1);
}

// Builds the expected bytes by flattening a message with the kit this test links, so the stored
// resource must match what that kit writes. The check on Flatten is an EXPECT because the fatal
// ASSERT macros cannot be used in a function that returns a value.
std::vector<uint8> FlattenedFileTypes()
{
    BMessage types(0);
    types.AddString("types", "image");
    std::vector<uint8> flat(types.FlattenedSize());
    EXPECT_EQ(types.Flatten(reinterpret_cast<char*>(flat.data()), flat.size()), B_OK);
    return flat;
}

// Two records of five little-endian uint32 (major, middle, minor, variety, internal), a
// 64-byte short and a 256-byte long description; the second record all zero.
std::vector<uint8> VersionRecords()
{
    // One record is 5 * 4 + 64 + 256 = 340 bytes, so the short description starts at 20, the long
    // one at 84 and the second record at 340. The zero fill supplies that blank record and all
    // padding.
    std::vector<uint8> bytes(2 * 340, 0);
    const uint32 numbers[] = {1, 5, 0, 5, 0};
    // Sets just the low byte of each little-endian number, which is enough for values up to 255:
    // bytes 0, 4 and 12 become 1, 5 and 5, and the rest stay zero.
    for (int i = 0; i < 5; i++)
        bytes[i * 4] = static_cast<uint8>(numbers[i]);
    const std::string shortInfo = "Draws spiral curves";
    const std::string longInfo = "This application draws spiral curves.";
    // The texts are copied without a terminator; the zeros already behind them end them. They must
    // stay shorter than their 64 and 256 bytes, or they would run into the next field.
    std::memcpy(&bytes[20], shortInfo.data(), shortInfo.size());
    std::memcpy(&bytes[84], longInfo.data(), longInfo.size());
    return bytes;
}

// The order matters, since the test compares entry by entry with what the readers return. A
// resource added to the program needs its row at the matching place here.
std::vector<Resource> Expected()
{
    return {
        {'MIMS', 2, "BEOS:TYPE", MimeString("application/x-vnd.Be-elfexecutable")},
        {'MIMS', 1, "BEOS:APP_SIG", MimeString("application/x-vnd.Tolvan-Gyrelle-v1.5")},
        {'MSGG', 1, "BEOS:FILE_TYPES", FlattenedFileTypes()},
        {'APPV', 1, "BEOS:APP_VERSION", VersionRecords()},
        {'ICON', 101, "BEOS:L:STD_ICON", Bytes(desktop::ReadFile(BuildPath("icons/gyrelle-32.cmap8")))},
        {'MICN', 101, "BEOS:M:STD_ICON", Bytes(desktop::ReadFile(BuildPath("icons/gyrelle-16.cmap8")))},
        {'APPF', 1, "BEOS:APP_FLAGS", {1, 0, 0, 0}},
    };
}

// Spells a type code from its high byte down, so that a mismatch reads as text: 0x49434F4E gives
// "ICON".
std::string TypeName(type_code type)
{
    return {char(type >> 24), char(type >> 16), char(type >> 8), char(type)};
}

// The same table through the command-line tool: its listing, then each resource extracted.
std::vector<Resource> ResourcesByTool(const std::string& path, const std::string& folder)
{
    int status = -1;
    std::istringstream listing(e2e::Run(std::string(RSRC_TOOL) + " list " + path, &status));
    EXPECT_EQ(status, 0);
    std::vector<Resource> list;
    std::string line;
    std::getline(listing, line); // the column titles
    while (std::getline(listing, line)) {
        // Splitting at white space is enough while no resource name contains a space; such a name
        // would be cut at its first one.
        std::istringstream fields(line);
        std::string quoted, hex, name;
        int32 id = 0;
        size_t size = 0;
        fields >> quoted >> hex >> id >> size >> name;
        const type_code type = static_cast<type_code>(std::stoul(hex, nullptr, 16));
        // The count of resources read so far names the output file (0, 1, 2 and so on), so no
        // extraction overwrites another.
        const std::string out = folder + "/" + std::to_string(list.size());
        e2e::Run(std::string(RSRC_TOOL) + " get " + path + " " + hex + " " + std::to_string(id) + " " + out,
            &status);
        EXPECT_EQ(status, 0) << line;
        const std::vector<uint8> data = Bytes(desktop::ReadFile(out));
        EXPECT_EQ(data.size(), size) << line;
        list.push_back({type, id, name, data});
    }
    return list;
}

TEST(StoredResources, TheExecutableCarriesExactlyTheApplicationsMetadata)
{
    const std::string folder = desktop::MakeTempFolder();
    ASSERT_FALSE(folder.empty());
    status_t status = B_ERROR;
    // Both readers run to the end while this array is built and keep their data in memory. The
    // folder can therefore go before the first ASSERT, which might otherwise leave it behind.
    const std::pair<const char*, std::vector<Resource>> readers[] = {
        {"BResources", desktop::ResourcesOf(BuildPath("gyrelle"), &status)},
        {"rsrc", ResourcesByTool(BuildPath("gyrelle"), folder)},
    };
    desktop::RemoveTree(folder);
    ASSERT_EQ(status, B_OK);
    const std::vector<Resource> expected = Expected();
    for (const auto& [reader, stored] : readers) {
        SCOPED_TRACE(reader);
        // Guards the indexing below and also catches a resource too many. Being fatal, it ends the
        // test before the second reader is compared.
        ASSERT_EQ(stored.size(), expected.size());
        for (size_t i = 0; i < expected.size(); i++) {
            SCOPED_TRACE(expected[i].name);
            EXPECT_EQ(TypeName(stored[i].type), TypeName(expected[i].type));
            EXPECT_EQ(stored[i].id, expected[i].id);
            EXPECT_EQ(stored[i].name, expected[i].name);
            EXPECT_EQ(stored[i].data, expected[i].data);
        }
    }
}

TEST(StoredResources, TheFileTypesMessageUnflattensToOneImageType)
{
    status_t status = B_ERROR;
    std::vector<Resource> stored = desktop::ResourcesOf(BuildPath("gyrelle"), &status);
    ASSERT_EQ(status, B_OK);
    auto types
        = std::find_if(stored.begin(), stored.end(), [](const Resource& r) { return r.type == 'MSGG'; });
    ASSERT_NE(types, stored.end());
    // Starts with a nonzero code, so that finding 0 afterwards shows that Unflatten replaced it.
    BMessage message(0x1234);
    ASSERT_EQ(message.Unflatten(reinterpret_cast<const char*>(types->data.data()), types->data.size()), B_OK);
    EXPECT_EQ(message.what, 0u);
    type_code type = 0;
    int32 count = 0;
    ASSERT_EQ(message.GetInfo("types", &type, &count), B_OK);
    EXPECT_EQ(type, B_STRING_TYPE);
    EXPECT_EQ(count, 1);
    const char* value = nullptr;
    ASSERT_EQ(message.FindString("types", &value), B_OK);
    EXPECT_STREQ(value, "image");
    // No field besides "types" may be present.
    EXPECT_EQ(message.CountNames(B_ANY_TYPE), 1);
}

// The palette icons: one index a pixel, transparent around the round picture, drawn in the
// middle. Both sizes hold a real picture, not a blank or a solid square.
TEST(StoredResources, BothIconsArePicturesWithTransparentCorners)
{
    status_t status = B_ERROR;
    std::vector<Resource> stored = desktop::ResourcesOf(BuildPath("gyrelle"), &status);
    ASSERT_EQ(status, B_OK);
    for (const auto& [type, side] : {std::pair {type_code('ICON'), 32}, std::pair {type_code('MICN'), 16}}) {
        SCOPED_TRACE(TypeName(type));
        auto icon
            = std::find_if(stored.begin(), stored.end(), [&](const Resource& r) { return r.type == type; });
        ASSERT_NE(icon, stored.end());
        // One byte a pixel makes 1024 bytes for the large icon and 256 for the small one. The
        // row-by-row lookup below relies on this size.
        ASSERT_EQ(icon->data.size(), size_t(side * side));
        const auto at = [&](int x, int y) { return icon->data[y * side + x]; };
        for (const auto& [x, y] : {std::pair {0, 0}, std::pair {side - 1, 0}, std::pair {0, side - 1},
                 std::pair {side - 1, side - 1}})
            EXPECT_EQ(at(x, y), 0xff) << x << "," << y;
        std::set<uint8> colours;
        int opaque = 0;
        for (uint8 index : icon->data) {
            opaque += index != 0xff;
            colours.insert(index);
        }
        // More than half must be opaque, over 512 of 1024 pixels or 128 of 256; a disc touching
        // all four sides would cover about 78 percent. The transparent index counts among the four
        // colours.
        EXPECT_GT(opaque, side * side / 2);
        EXPECT_GE(colours.size(), 4u);
    }
}

// The table sits in a section of its own that is not loaded into memory, holding exactly
// the bytes the build wrote.
TEST(StoredResources, TheTableIsANonAllocatedSectionWithTheBuiltBytes)
{
    int status = -1;
    const std::string sections = e2e::Run("readelf -S -W " + BuildPath("gyrelle"), &status);
    ASSERT_EQ(status, 0);
    // The spaces on both sides match the whole name, not a longer one containing it. Starting here
    // also drops the bracketed section number, whose padding, as in "[ 5]", would shift the
    // fields.
    const size_t at = sections.find(" .resources ");
    ASSERT_NE(at, std::string::npos) << sections;
    const std::string line = sections.substr(at, sections.find('\n', at) - at);
    EXPECT_NE(line.find("PROGBITS"), std::string::npos) << line;
    std::istringstream fields(line);
    std::string name, type, address, offset, size, entrySize, flags;
    // A section without flags leaves that column blank, and the decimal link number after it lands
    // in flags instead. It holds no 'A' either, so the check still works.
    fields >> name >> type >> address >> offset >> size >> entrySize >> flags;
    EXPECT_EQ(flags.find('A'), std::string::npos) << line;

    const std::string folder = desktop::MakeTempFolder();
    ASSERT_FALSE(folder.empty());
    const std::string dumped = folder + "/section";
    // The second file name makes objcopy write its result there; without it, the tool would
    // replace the built executable itself.
    e2e::Run(
        "objcopy --dump-section .resources=" + dumped + " " + BuildPath("gyrelle") + " " + folder + "/copy",
        &status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(desktop::ReadFile(dumped), desktop::ReadFile(BuildPath("resources/gyrelle.rsrc")));
    desktop::RemoveTree(folder);
}

} // namespace
