// Resource tables made in memory, written, read back, changed, and refused when malformed.
#include "ResourceTestSupport.h"

#include <File.h>

#include <functional>

namespace {

// Drives BResources through its in-memory table: entries are added, written to bytes, read back
// and compared, and the byte layout itself is pinned down. Later tests replace and remove
// resources, try additions that must be refused, and damage a good table in one way at a time with
// Put32 and small lambdas. The last test loads real files, to tell a file that has no table from
// one whose table is broken.
void Put32(std::vector<uint8>& bytes, size_t at, uint32 value)
{
    // The lowest byte goes first whatever the host's byte order, so 0x01020304 is stored as 4, 3,
    // 2, 1.
    for (int i = 0; i < 4; i++)
        bytes[at + i] = uint8(value >> (8 * i));
}

TEST(ResourceTableTest, WrittenTableReadsBackEveryTypeIdNameAndLength)
{
    const std::vector<testtable::Entry> entries = testtable::Entries();
    BResources read;
    ASSERT_EQ(ReadTable(read, TableBytes(entries)), B_OK);
    EXPECT_EQ(read.InitCheck(), B_OK);
    ExpectEntries(read, entries);

    EXPECT_EQ(read.LoadResource('ICON', 102, nullptr), nullptr);
    EXPECT_EQ(read.LoadResource('MICN', "large-icon", nullptr), nullptr);
    // An empty name finds the unnamed resource, here -7, since the other 'TEXT' entry has a name;
    // a null name finds nothing.
    EXPECT_EQ(read.LoadResource('TEXT', "", nullptr), read.LoadResource('TEXT', -7, nullptr));
    EXPECT_EQ(read.LoadResource('TEXT', static_cast<const char*>(nullptr), nullptr), nullptr);
    EXPECT_FALSE(read.HasResource('TEXT', 9));
}

TEST(ResourceTableTest, BytesFollowTheDocumentedLayout)
{
    BResources resources;
    ASSERT_EQ(resources.AddResource('ABCD', -2, "xyz", 3, "nm"), B_OK);
    ASSERT_EQ(resources.AddResource(0x01020304, 7, nullptr, 0), B_OK);
    // The total is 16 for the header, 16 + 4 + 4 for the first record and 16 for the second, which
    // makes 56.
    const std::vector<uint8> expected = {
        'G', 'R', 'S', 'C', 1, 0, 0, 0, 2, 0, 0, 0, 56, 0, 0, 0, // header: 56 bytes in all
        'D', 'C', 'B', 'A', 0xfe, 0xff, 0xff, 0xff, 2, 0, 0, 0, 3, 0, 0, 0, // 'ABCD', -2, name 2, data 3
        'n', 'm', 0, 0, 'x', 'y', 'z', 0, // both padded to 4
        4, 3, 2, 1, 7, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, // no name, no data
    };
    EXPECT_EQ(TableBytes(resources), expected);
}

TEST(ResourceTableTest, AddingAnExistingTypeAndIdReplacesItInPlaceAndRemovalDropsIt)
{
    BResources resources;
    AddAll(resources, {{'AAAA', 1, "first", {1, 2, 3}}, {'BBBB', 1, "", {4}}, {'AAAA', 2, "", {}}});
    ASSERT_EQ(resources.AddResource('AAAA', 1, "\x09\x08", 2, "again"), B_OK);
    const std::vector<testtable::Entry> replaced
        = {{'AAAA', 1, "again", {9, 8}}, {'BBBB', 1, "", {4}}, {'AAAA', 2, "", {}}};
    ExpectEntries(resources, replaced);
    // The replacement took a new name, so a lookup by the old one must fail.
    EXPECT_FALSE(resources.HasResource('AAAA', "first"));

    EXPECT_EQ(resources.RemoveResource('BBBB', 1), B_OK);
    EXPECT_EQ(resources.RemoveResource('BBBB', 1), B_ENTRY_NOT_FOUND);
    const std::vector<testtable::Entry> removed = {replaced[0], replaced[2]};
    ExpectEntries(resources, removed);

    // The table written after the changes is the one these entries make from scratch.
    EXPECT_EQ(TableBytes(resources), TableBytes(removed));
}

TEST(ResourceTableTest, DataHandedOutStaysWhileOtherResourcesChange)
{
    BResources resources;
    AddAll(resources, {{'KEEP', 1, "kept", {5, 6, 7}}});
    const void* kept = resources.LoadResource('KEEP', 1, nullptr);
    // A hundred additions give the table's storage reason to grow, so a pointer into memory that
    // moves would show up in the comparison below.
    for (int32 id = 0; id < 100; id++)
        ASSERT_EQ(resources.AddResource('MORE', id, &id, sizeof(id)), B_OK);
    ASSERT_EQ(resources.RemoveResource('MORE', 0), B_OK);
    EXPECT_EQ(resources.LoadResource('KEEP', 1, nullptr), kept);
    EXPECT_EQ(memcmp(kept, "\x05\x06\x07", 3), 0);
}

TEST(ResourceTableTest, UnacceptableAdditionsAreRefusedAndChangeNothing)
{
    const std::string longName(256, 'n');
    // The oversized case states 64 MiB with only this one byte behind the pointer, so the length
    // has to be refused before the data is read.
    const uint8 byte = 0;
    struct Case
    {
        const char* what;
        const void* data;
        size_t length;
        const char* name;
    } cases[] = {
        {"no data but a length", nullptr, 4, nullptr},
        {"a name of 256 bytes", &byte, 1, longName.c_str()},
        {"more than a table can hold", &byte, size_t(64) * 1024 * 1024, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BResources resources;
        // The refused call uses this same type and id, so a replacement that dropped the old
        // record before checking its arguments would be noticed.
        AddAll(resources, {{'KEEP', 1, "", {1}}});
        EXPECT_EQ(resources.AddResource('KEEP', 1, c.data, c.length, c.name), B_BAD_VALUE);
        ExpectEntries(resources, {{'KEEP', 1, "", {1}}});
    }
    // The longest name allowed is 255 bytes, one less than the refused case above.
    BResources resources;
    EXPECT_EQ(resources.AddResource('NAME', 1, &byte, 1, std::string(255, 'n').c_str()), B_OK);
}

TEST(ResourceTableTest, MalformedTablesGiveBadDataAndAnEmptyTable)
{
    // A table of three records: the first at 16 (its header at 16..31, the name
    // "app-identity" at 32..43, 30 bytes of data at 44..73), the second at 76, the third at 96.
    const std::vector<testtable::Entry> entries
        = {testtable::Entries()[0], testtable::Entries()[4], testtable::Entries()[5]};
    const std::vector<uint8> good = TableBytes(entries);
    // The offsets used below rest on this sum: 16 + 60 = 76 starts the second record, 76 + 20 = 96
    // the third, and 96 + 24 = 120 is the end.
    ASSERT_EQ(good.size(), 16u + (16 + 12 + 32) + (16 + 0 + 4) + (16 + 8 + 0));

    // Cuts the table to `size` bytes and states that size in the header, so that the reader
    // has to find the fault in the records.
    auto cutTo = [](size_t size) {
        // The size is captured by value because the returned function runs in the loop below, long
        // after cutTo has returned.
        return [size](std::vector<uint8>& b) {
            b.resize(size);
            Put32(b, 12, uint32(size));
        };
    };
    // Offset 8 holds the record count and 12 the stated size; 24 and 28 are the first record's
    // name and data lengths. The data length 0xfffffffe would wrap to 0 if it were rounded up to 4
    // in 32 bits, so it also tests the order of the bounds check and the padding.
    auto set32
        = [](size_t at, uint32 value) { return [at, value](std::vector<uint8>& b) { Put32(b, at, value); }; };
    struct Case
    {
        const char* what;
        std::function<void(std::vector<uint8>&)> change;
    } cases[] = {
        {"header cut short", [](std::vector<uint8>& b) { b.resize(10); }},
        {"file shorter than stated", [](std::vector<uint8>& b) { b.pop_back(); }},
        {"file longer than stated", [](std::vector<uint8>& b) { b.insert(b.end(), 4, 0); }},
        {"stated size not a multiple of 4",
            [](std::vector<uint8>& b) {
                b.push_back(0);
                // The header is made to agree with the 121 bytes, so that only the multiple-of-4
                // rule can refuse the table.
                Put32(b, 12, uint32(b.size()));
            }},
        {"version 2", [](std::vector<uint8>& b) { b[4] = 2; }},
        {"reserved field set", [](std::vector<uint8>& b) { b[7] = 1; }},
        {"header only, three records promised", cutTo(16)},
        {"record header cut", cutTo(24)},
        {"name cut", cutTo(36)},
        {"data cut", cutTo(72)},
        {"last record missing", cutTo(good.size() - 24)},
        {"count far too large", set32(8, 0xffffffff)},
        {"one record more than there is", set32(8, 4)},
        {"one record less than there is", set32(8, 2)},
        {"name length past the end", set32(24, 0x7ffffffc)},
        {"name longer than 255 bytes", set32(24, 256)},
        {"data length past the end", set32(28, 0xfffffffe)},
        {"data length one more than what is left", set32(28, 120 - 44 + 1)},
        {"a zero byte inside the name", [](std::vector<uint8>& b) { b[35] = 0; }},
        // The third record's name "empty" lies at 112..116, padded to 120.
        {"name padding not zero", [](std::vector<uint8>& b) { b[118] = 1; }},
        // The first record's 30 bytes of data lie at 44..73, padded to 76.
        {"data padding not zero", [](std::vector<uint8>& b) { b[74] = 1; }},
        {"two records with the same type and id",
            [&](std::vector<uint8>& b) {
                // Offsets 76 and 80 are the second record's type and id, which now repeat those of
                // the first.
                Put32(b, 76, entries[0].type);
                Put32(b, 80, uint32(entries[0].id));
            }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<uint8> bytes = good;
        c.change(bytes);
        BResources resources;
        // The object starts with a resource of its own, so the count of 0 below proves that a
        // failed read also clears what was there before.
        AddAll(resources, {{'OLD_', 1, "", {}}});
        EXPECT_EQ(ReadTable(resources, bytes), B_BAD_DATA);
        EXPECT_EQ(resources.InitCheck(), B_BAD_DATA);
        EXPECT_EQ(resources.CountResources(), 0);
        // A failed read leaves the object in its error state, and additions answer with that error
        // instead of starting a new table.
        EXPECT_EQ(resources.AddResource('NEW_', 1, "x", 1), B_BAD_DATA);
    }
    // The undamaged bytes must still load, which shows that the refusals above come from the
    // changes and not from the table they share.
    BResources resources;
    ASSERT_EQ(ReadTable(resources, good), B_OK);
    ExpectEntries(resources, entries);
}

TEST(ResourceTableTest, FilesWithoutATableOrWithoutAFileSayWhy)
{
    ScratchFolder folder;
    WriteBytes(folder / "table", TableBytes(testtable::Entries()));
    WriteBytes(folder / "empty", {});
    WriteBytes(folder / "short", {'G', 'R', 'S'});
    WriteBytes(folder / "text", testtable::Bytes("just some words, not a table\n"));
    WriteBytes(folder / "magic-only", {'G', 'R', 'S', 'C'});
    struct Case
    {
        const char* file;
        status_t expected;
    } cases[] = {
        {"table", B_OK},
        {"empty", B_ENTRY_NOT_FOUND},
        {"short", B_ENTRY_NOT_FOUND},
        {"text", B_ENTRY_NOT_FOUND},
        {"magic-only", B_BAD_DATA},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        BFile file((folder / c.file).c_str(), B_READ_ONLY);
        ASSERT_EQ(file.InitCheck(), B_OK);
        BResources resources(&file);
        // Without the four magic bytes at the start a file counts as having no table, even when it
        // is empty or too short to hold them. Once they are present the file claims to be a table,
        // so four bytes alone are bad data.
        EXPECT_EQ(resources.InitCheck(), c.expected);
        EXPECT_EQ(resources.CountResources(), c.expected == B_OK ? int32(testtable::Entries().size()) : 0);
    }
    // A BFile that was never opened is a bad argument, as is a null one, and not a file without
    // resources.
    BFile closed;
    BResources resources;
    EXPECT_EQ(resources.SetTo(&closed), B_BAD_VALUE);
    EXPECT_EQ(resources.SetTo(static_cast<const BFile*>(nullptr)), B_BAD_VALUE);
}

} // namespace
