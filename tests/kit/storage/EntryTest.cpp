// BEntry: entries that exist or not, links followed or not, refs and parents.
#include <Directory.h>
#include <Entry.h>
#include <Errors.h>
#include <Path.h>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include "TempFolder.h"

namespace {

// Sets up one file, one folder and three symbolic links, then checks how BEntry classifies, names,
// converts and removes them. The kind cases open each name with or without following links and
// compare the answers with a table; the plain tests cover refs, paths, parents and removal. Every
// test works on its own temporary tree, so removing an entry in one cannot disturb another.
class EntryTest : public testing::Test
{
protected:
    void SetUp() override
    {
        fFolder.WriteFile("file", "data");
        ASSERT_EQ(mkdir((fFolder / "sub").c_str(), 0755), 0);
        // Link targets are relative to the folder that holds the link, so "link" reaches the file,
        // "dangling" a name nobody creates, and "loop" itself.
        ASSERT_EQ(symlink("file", (fFolder / "link").c_str()), 0);
        ASSERT_EQ(symlink("missing", (fFolder / "dangling").c_str()), 0);
        ASSERT_EQ(symlink("loop", (fFolder / "loop").c_str()), 0);
    }

    TempFolder fFolder;
};

struct KindCase
{
    const char* leaf;
    bool traverse;
    status_t status;
    // These and resolvedLeaf are compared only when status is B_OK; in the failing rows they are
    // fillers.
    bool exists, isFile, isDirectory, isLink;
    const char* resolvedLeaf;
};

void PrintTo(const KindCase& c, std::ostream* out)
{
    *out << c.leaf << (c.traverse ? " traversed" : "");
}

class EntryKindTest : public EntryTest, public testing::WithParamInterface<KindCase>
{
};

TEST_P(EntryKindTest, ReportsWhatTheEntryIs)
{
    const KindCase& c = GetParam();
    BEntry entry((fFolder / c.leaf).c_str(), c.traverse);
    ASSERT_EQ(entry.InitCheck(), c.status);
    if (c.status != B_OK)
        return;
    EXPECT_EQ(entry.Exists(), c.exists);
    EXPECT_EQ(entry.IsFile(), c.isFile);
    EXPECT_EQ(entry.IsDirectory(), c.isDirectory);
    EXPECT_EQ(entry.IsSymLink(), c.isLink);
    char name[B_FILE_NAME_LENGTH];
    ASSERT_EQ(entry.GetName(name), B_OK);
    EXPECT_STREQ(name, c.resolvedLeaf);
}

// An entry may be valid without existing: "not-yet" initialises because its parent is there, and
// "dangling" followed gives the absent "missing". A missing parent, a file used as a folder and an
// endless link fail at initialisation.
INSTANTIATE_TEST_SUITE_P(Kinds, EntryKindTest,
    testing::Values(KindCase {"file", false, B_OK, true, true, false, false, "file"},
        KindCase {"sub", false, B_OK, true, false, true, false, "sub"},
        KindCase {"link", false, B_OK, true, false, false, true, "link"},
        KindCase {"link", true, B_OK, true, true, false, false, "file"},
        KindCase {"dangling", false, B_OK, true, false, false, true, "dangling"},
        KindCase {"dangling", true, B_OK, false, false, false, false, "missing"},
        KindCase {"loop", true, B_LINK_LIMIT, false, false, false, false, ""},
        KindCase {"not-yet", false, B_OK, false, false, false, false, "not-yet"},
        KindCase {"nowhere/not-yet", false, B_ENTRY_NOT_FOUND, false, false, false, false, ""},
        KindCase {"file/inside", false, B_NOT_A_DIRECTORY, false, false, false, false, ""}));

TEST_F(EntryTest, RefAndPathRoundTrip)
{
    BEntry entry((fFolder / "file").c_str());
    entry_ref ref;
    ASSERT_EQ(entry.GetRef(&ref), B_OK);
    EXPECT_EQ(ref.directory, fFolder.Path());
    EXPECT_EQ(ref.name, "file");
    BEntry again(&ref);
    EXPECT_EQ(again, entry);
    BPath path;
    ASSERT_EQ(again.GetPath(&path), B_OK);
    EXPECT_EQ(std::string(path.Path()), fFolder / "file");
}

TEST_F(EntryTest, ParentIsTheFolder)
{
    BEntry entry((fFolder / "sub").c_str());
    BEntry parent;
    ASSERT_EQ(entry.GetParent(&parent), B_OK);
    BPath path(&parent);
    EXPECT_EQ(std::string(path.Path()), fFolder.Path());
    BDirectory folder;
    ASSERT_EQ(entry.GetParent(&folder), B_OK);
    EXPECT_TRUE(folder.Contains("sub", B_DIRECTORY_NODE));

    BEntry root("/");
    EXPECT_EQ(root.GetParent(&parent), B_ENTRY_NOT_FOUND);
    entry_ref ref;
    // The root has no parent to name, yet its ref must still lead back to the same entry.
    ASSERT_EQ(root.GetRef(&ref), B_OK);
    EXPECT_EQ(BEntry(&ref), root);
}

TEST_F(EntryTest, RelativeToAFolder)
{
    BDirectory folder(fFolder.Path().c_str());
    // The path is taken from the given folder, not the working directory, and steps into sub and
    // out again to reach the file.
    BEntry entry(&folder, "sub/../file");
    ASSERT_EQ(entry.InitCheck(), B_OK);
    EXPECT_TRUE(entry.IsFile());
}

TEST_F(EntryTest, RemoveDeletesTheEntry)
{
    BEntry entry((fFolder / "file").c_str());
    ASSERT_EQ(entry.Remove(), B_OK);
    // Removal leaves the object itself usable: it still answers, and a second Remove reports that
    // the entry is gone.
    EXPECT_FALSE(entry.Exists());
    EXPECT_EQ(entry.Remove(), B_ENTRY_NOT_FOUND);
}

} // namespace
