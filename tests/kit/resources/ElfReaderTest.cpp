// Tables found in ELF files: files the toolchain made (this test program, a 32-bit object,
// copies changed by objcopy and strip) and files made here field by field, whole and broken.
#include "ResourceTestSupport.h"

#include <File.h>

#include <functional>

namespace {

const uint32 kProgBits = 1;
const uint32 kStringTable = 3;
// A section of this type states a size but has no bytes in the file, so the constructor writes
// none for it.
const uint32 kNoBits = 8;

struct SectionContents
{
    std::string name;
    uint32 type;
    std::vector<uint8> data;
};

// The first four belong to the file header, the rest to a section header; each setter fails the
// test when given one of the other kind.
enum class Field { ShOff, ShEntSize, ShNum, ShStrNdx, Name, Type, Offset, Size, Link };

// A little-endian ELF file of either class with the given sections after the null section,
// and its section header string table last.
class SyntheticElf
{
public:
    // `sections` is a copy because the name table is appended to it. That entry goes in before the
    // names are collected, so the table contains its own name, and its data is set before the
    // offsets are laid out, since they depend on sizes. The file header, the section data and the
    // section headers then follow one another.
    SyntheticElf(bool is64, std::vector<SectionContents> sections)
        : fIs64(is64)
    {
        std::vector<uint8> strings = {0};
        std::vector<uint32> nameAt;
        sections.push_back({".shstrtab", kStringTable, {}});
        for (const SectionContents& s : sections) {
            nameAt.push_back(uint32(strings.size()));
            strings.insert(strings.end(), s.name.begin(), s.name.end());
            strings.push_back(0);
        }
        sections.back().data = strings;

        fBytes.assign(is64 ? 64 : 52, 0);
        const uint8 ident[] = {0x7f, 'E', 'L', 'F', uint8(is64 ? 2 : 1), 1, 1};
        std::copy(std::begin(ident), std::end(ident), fBytes.begin());
        std::vector<uint64> offsets;
        for (const SectionContents& s : sections) {
            offsets.push_back(fBytes.size());
            if (s.type != kNoBits)
                fBytes.insert(fBytes.end(), s.data.begin(), s.data.end());
            // Pads to a multiple of 8: three bytes of .text after the 64-byte header end at 67, so
            // the next section starts at 72.
            fBytes.resize((fBytes.size() + 7) & ~size_t(7));
        }
        fShOff = fBytes.size();
        fEntSize = is64 ? 64 : 40;
        // One more than `sections` for the null section, which stays zero here. The room has to
        // exist before the setters run, since Put does not grow the buffer.
        fBytes.resize(fShOff + fEntSize * (sections.size() + 1));
        SetHeader(Field::ShOff, fShOff);
        SetHeader(Field::ShEntSize, fEntSize);
        SetHeader(Field::ShNum, sections.size() + 1);
        // The name table is last and the null section takes index 0, so with four sections the
        // count is 5 and this index 4.
        SetHeader(Field::ShStrNdx, sections.size());
        for (size_t i = 0; i < sections.size(); i++) {
            SetSection(i + 1, Field::Name, nameAt[i]);
            SetSection(i + 1, Field::Type, sections[i].type);
            SetSection(i + 1, Field::Offset, offsets[i]);
            SetSection(i + 1, Field::Size, sections[i].data.size());
        }
    }

    // In each pair the first number is for the 64-bit class and the second for the 32-bit one.
    // FAIL returns from the function, so the setters must be void.
    void SetHeader(Field field, uint64 value)
    {
        switch (field) {
        case Field::ShOff:
            return Put(fIs64 ? 40 : 32, fIs64 ? 8 : 4, value);
        case Field::ShEntSize:
            return Put(fIs64 ? 58 : 46, 2, value);
        case Field::ShNum:
            return Put(fIs64 ? 60 : 48, 2, value);
        case Field::ShStrNdx:
            return Put(fIs64 ? 62 : 50, 2, value);
        default:
            FAIL() << "not a file header field";
        }
    }

    void SetSection(size_t index, Field field, uint64 value)
    {
        // Uses the place and size from the constructor, not those in the header, so a section can
        // still be changed after ShOff or ShEntSize was given a false value.
        const size_t at = fShOff + index * fEntSize;
        switch (field) {
        case Field::Name:
            return Put(at, 4, value);
        case Field::Type:
            return Put(at + 4, 4, value);
        case Field::Offset:
            return Put(at + (fIs64 ? 24 : 16), fIs64 ? 8 : 4, value);
        case Field::Size:
            return Put(at + (fIs64 ? 32 : 20), fIs64 ? 8 : 4, value);
        case Field::Link:
            return Put(at + (fIs64 ? 40 : 24), 4, value);
        default:
            FAIL() << "not a section header field";
        }
    }

    std::vector<uint8>& Bytes() { return fBytes; }
    uint64 SectionOffset() const { return fShOff; }

private:
    // Writes the lowest byte first and drops what does not fit: 0xfff0 in two bytes is f0 ff. Past
    // the end of the buffer at() throws, so a field must be set before the bytes holding it are
    // cut off.
    void Put(size_t at, size_t width, uint64 value)
    {
        for (size_t i = 0; i < width; i++)
            fBytes.at(at + i) = uint8(value >> (8 * i));
    }

    bool fIs64;
    std::vector<uint8> fBytes;
    uint64 fShOff;
    uint64 fEntSize;
};

// Section indices: 1 .text, 2 .resources, 3 .bss, 4 .shstrtab. The strings are
// "\0.text\0.resources\0.bss\0.shstrtab\0": .shstrtab's name starts at 23 and the table is
// 33 bytes long.
const size_t kResources = 2, kStrings = 4;
// With each closing zero counted, 1 + 6 + 11 + 5 = 23 and 23 + 10 = 33. Both must be counted again
// when StandardElf gets other sections.
const uint32 kLastNameAt = 23, kStringsSize = 33;

SyntheticElf StandardElf(bool is64, const std::vector<uint8>& table)
{
    return SyntheticElf(is64,
        {{".text", kProgBits, {0x90, 0x90, 0xc3}}, {".resources", kProgBits, table},
            {".bss", kNoBits, std::vector<uint8>(64)}});
}

class ElfReaderTest : public ::testing::TestWithParam<bool>
{
};

TEST_P(ElfReaderTest, ResourcesSectionIsFoundAndBrokenHeadersGiveBadData)
{
    const bool is64 = GetParam();
    const std::vector<uint8> table = TableBytes(testtable::Entries());
    // Each change runs on a fresh, whole file. Name 1 is where ".text" starts, so the renamed
    // section is missing rather than broken. The section headers come last in the file, so
    // dropping one byte cuts the last of them.
    struct Case
    {
        const char* what;
        std::function<void(SyntheticElf&)> change;
        status_t expected;
    } cases[] = {
        {"whole", [](SyntheticElf&) {}, B_OK},
        {"section count and string table index kept in section 0",
            [](SyntheticElf& e) {
                // A count of 0 and an index of 0xffff say that the true values are in section 0: 5
                // in Size, the four sections plus the null one, and the name table's index in
                // Link.
                e.SetHeader(Field::ShNum, 0);
                e.SetHeader(Field::ShStrNdx, 0xffff);
                e.SetSection(0, Field::Size, 5);
                e.SetSection(0, Field::Link, kStrings);
            },
            B_OK},
        {"no section headers", [](SyntheticElf& e) { e.SetHeader(Field::ShOff, 0); }, B_ENTRY_NOT_FOUND},
        {"section renamed", [](SyntheticElf& e) { e.SetSection(kResources, Field::Name, 1); },
            B_ENTRY_NOT_FOUND},
        {"big-endian", [](SyntheticElf& e) { e.Bytes()[5] = 2; }, B_NOT_SUPPORTED},
        {"file header cut", [](SyntheticElf& e) { e.Bytes().resize(40); }, B_BAD_DATA},
        {"only the identification", [](SyntheticElf& e) { e.Bytes().resize(16); }, B_BAD_DATA},
        {"unknown class", [](SyntheticElf& e) { e.Bytes()[4] = 3; }, B_BAD_DATA},
        {"section headers past the end",
            [](SyntheticElf& e) { e.SetHeader(Field::ShOff, e.Bytes().size() - 8); }, B_BAD_DATA},
        {"section headers cut off", [](SyntheticElf& e) { e.Bytes().pop_back(); }, B_BAD_DATA},
        {"section header size too small",
            [is64](SyntheticElf& e) { e.SetHeader(Field::ShEntSize, is64 ? 63 : 39); }, B_BAD_DATA},
        {"section count too large", [](SyntheticElf& e) { e.SetHeader(Field::ShNum, 0xfff0); }, B_BAD_DATA},
        {"extended section count too large",
            [](SyntheticElf& e) {
                // In 32 bits the end of the headers would wrap: 0xffffffff headers of 40 bytes
                // come to -40, so start plus length would seem to end inside the file.
                e.SetHeader(Field::ShNum, 0);
                e.SetSection(0, Field::Size, 0xffffffffu);
            },
            B_BAD_DATA},
        {"string table index past the sections", [](SyntheticElf& e) { e.SetHeader(Field::ShStrNdx, 5); },
            B_BAD_DATA},
        {"string table past the end",
            [](SyntheticElf& e) { e.SetSection(kStrings, Field::Offset, 1u << 30); }, B_BAD_DATA},
        {"string table longer than the file",
            [](SyntheticElf& e) { e.SetSection(kStrings, Field::Size, 1u << 30); }, B_BAD_DATA},
        {"string table without bits", [](SyntheticElf& e) { e.SetSection(kStrings, Field::Type, kNoBits); },
            B_BAD_DATA},
        {"name past the string table", [](SyntheticElf& e) { e.SetSection(1, Field::Name, kStringsSize); },
            B_BAD_DATA},
        {"name without an end",
            [](SyntheticElf& e) {
                // Leaves out the closing zero: the name at 23 then fills bytes 23 to 31 and
                // reaches the table's end at 32 without a terminator.
                e.SetSection(kStrings, Field::Size, kStringsSize - 1);
                e.SetSection(1, Field::Name, kLastNameAt);
            },
            B_BAD_DATA},
        {"resources past the end",
            [](SyntheticElf& e) { e.SetSection(kResources, Field::Offset, 0xfffffff0u); }, B_BAD_DATA},
        {"resources longer than the file",
            [](SyntheticElf& e) { e.SetSection(kResources, Field::Size, e.Bytes().size()); }, B_BAD_DATA},
        {"resources without bits", [](SyntheticElf& e) { e.SetSection(kResources, Field::Type, kNoBits); },
            B_BAD_DATA},
        {"resources one byte short",
            [&](SyntheticElf& e) { e.SetSection(kResources, Field::Size, table.size() - 1); }, B_BAD_DATA},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SyntheticElf elf = StandardElf(is64, table);
        c.change(elf);
        BResources resources;
        EXPECT_EQ(ReadTable(resources, elf.Bytes()), c.expected);
        if (c.expected == B_OK)
            ExpectEntries(resources, testtable::Entries());
        else
            EXPECT_EQ(resources.CountResources(), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(BothClasses, ElfReaderTest, ::testing::Values(false, true),
    [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Elf64" : "Elf32"; });

status_t ReadFile(const std::string& path, BResources& resources)
{
    BFile file(path.c_str(), B_READ_ONLY);
    if (file.InitCheck() != B_OK)
        return file.InitCheck();
    return resources.SetTo(&file);
}

TEST(ToolchainElfTest, TablesLinkedOrAssembledByTheToolchainReadBack)
{
    // The link in /proc leads to the running program, so this test needs Linux and a program with
    // the table linked in.
    for (const char* path : {"/proc/self/exe", TEST_TABLE_ELF32, TEST_TABLE_FILE}) {
        SCOPED_TRACE(path);
        BResources resources;
        ASSERT_EQ(ReadFile(path, resources), B_OK);
        ExpectEntries(resources, testtable::Entries());
    }
}

TEST(ToolchainElfTest, CopiesChangedByObjcopyAndStripKeepOrLoseTheTable)
{
    ScratchFolder folder;
    const std::string self = folder / "self", bare = folder / "bare", other = folder / "other.rsrc",
                      added = folder / "added", stripped = folder / "stripped";
    const std::vector<testtable::Entry> otherEntries = {{'OTHR', 5, "other", {1, 2, 3, 4, 5}}};
    WriteBytes(self, ReadBytes("/proc/self/exe"));
    WriteBytes(other, TableBytes(otherEntries));
    // Order counts: the second command reads `bare`, which the first writes. The added section is
    // marked as not loaded, which is enough because the table is read from the file and not from
    // memory.
    const std::string commands[] = {
        std::string(OBJCOPY) + " --remove-section=.resources " + self + " " + bare,
        std::string(OBJCOPY) + " --add-section .resources=" + other
            + " --set-section-flags .resources=noload,readonly " + bare + " " + added,
        std::string(STRIP) + " --strip-all -o " + stripped + " " + self,
    };
    for (const std::string& command : commands)
        ASSERT_EQ(std::system(command.c_str()), 0) << command;

    BResources resources;
    // The same object is used for all three reads, so each table must replace what the one before
    // left.
    EXPECT_EQ(ReadFile(bare, resources), B_ENTRY_NOT_FOUND);
    ASSERT_EQ(ReadFile(added, resources), B_OK);
    ExpectEntries(resources, otherEntries);
    ASSERT_EQ(ReadFile(stripped, resources), B_OK);
    ExpectEntries(resources, testtable::Entries());
}

} // namespace
