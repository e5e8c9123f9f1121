// BDirectory: walking a folder's entries and asking what it contains.
#include <Directory.h>
#include <Entry.h>
#include <Errors.h>
#include <Path.h>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <set>
#include <string>

#include "TempFolder.h"

namespace {

// Builds a small tree of four entries, one hidden and one a subfolder holding a file, and asks
// BDirectory to walk it, count it and say what it contains. Each test runs on its own fixture
// object, so SetUp writes the tree anew and the TempFolder member removes it afterwards. The names
// in fNames and the literal counts in the tests mirror what SetUp creates and have to change with
// it. The parameterised cases reuse the same tree through a derived fixture.
class DirectoryTest : public testing::Test
{
protected:
    void SetUp() override
    {
        for (const char* name : {"a.png", "b.jpg", ".hidden"})
            fFolder.WriteFile(name, name);
        // The folder has to exist before the next write: an output stream creates a file but not
        // its parent, and WriteFile reports no failure.
        ASSERT_EQ(mkdir((fFolder / "sub").c_str(), 0755), 0);
        fFolder.WriteFile("sub/deep", "x");
    }

    TempFolder fFolder;
    const std::set<std::string> fNames {"a.png", "b.jpg", ".hidden", "sub"};
};

TEST_F(DirectoryTest, WalksEveryEntryOnceAndRewinds)
{
    BDirectory folder(fFolder.Path().c_str());
    ASSERT_EQ(folder.InitCheck(), B_OK);
    EXPECT_EQ(folder.CountEntries(), 4);
    for (int round = 0; round < 2; round++) {
        std::set<std::string> seen;
        entry_ref ref;
        while (folder.GetNextRef(&ref) == B_OK) {
            EXPECT_EQ(ref.directory, fFolder.Path());
            // The second member of the result is false for a name already in the set, so a
            // repeated entry fails here instead of vanishing in the comparison below.
            EXPECT_TRUE(seen.insert(ref.name).second) << ref.name;
        }
        EXPECT_EQ(seen, fNames);
        // Asking again at the end gives the error again; only the Rewind below makes the second
        // round possible.
        EXPECT_EQ(folder.GetNextRef(&ref), B_ENTRY_NOT_FOUND);
        EXPECT_EQ(folder.Rewind(), B_OK);
    }
    BEntry entry;
    std::set<std::string> seen;
    // This walk starts at the first entry because the last round above ended with a Rewind.
    while (folder.GetNextEntry(&entry) == B_OK) {
        char name[B_FILE_NAME_LENGTH];
        entry.GetName(name);
        seen.insert(name);
        EXPECT_TRUE(entry.Exists());
    }
    EXPECT_EQ(seen, fNames);
    // The call that ended the loop must leave the entry unset, not pointing at the last one found.
    EXPECT_EQ(entry.InitCheck(), B_NO_INIT);
}

TEST_F(DirectoryTest, CountingDoesNotDisturbTheWalk)
{
    BDirectory folder(fFolder.Path().c_str());
    entry_ref first;
    ASSERT_EQ(folder.GetNextRef(&first), B_OK);
    EXPECT_EQ(folder.CountEntries(), 4);
    int rest = 0;
    entry_ref ref;
    while (folder.GetNextRef(&ref) == B_OK)
        rest++;
    EXPECT_EQ(rest, 3);
}

struct ContainsCase
{
    const char* path; // relative, or absolute below the folder when it starts with "@"
    int32 flavors;
    bool expected;
};

void PrintTo(const ContainsCase& c, std::ostream* out)
{
    *out << c.path << " flavors " << c.flavors;
}

class DirectoryContainsTest : public DirectoryTest, public testing::WithParamInterface<ContainsCase>
{
};

TEST_P(DirectoryContainsTest, AnswersForNamesAndDeeperPaths)
{
    const ContainsCase& c = GetParam();
    BDirectory folder(fFolder.Path().c_str());
    // "@sub/deep" becomes the folder's path plus "/sub/deep", while "@" alone becomes the folder
    // itself with a trailing slash, which must not count as its own content.
    std::string path = c.path[0] == '@' ? fFolder / (c.path + 1) : std::string(c.path);
    EXPECT_EQ(folder.Contains(path.c_str(), c.flavors), c.expected) << path;
}

INSTANTIATE_TEST_SUITE_P(Paths, DirectoryContainsTest,
    testing::Values(ContainsCase {"a.png", B_ANY_NODE, true}, ContainsCase {"a.png", B_DIRECTORY_NODE, false},
        ContainsCase {"sub", B_DIRECTORY_NODE, true}, ContainsCase {"missing", B_ANY_NODE, false},
        ContainsCase {"@sub/deep", B_FILE_NODE, true}, ContainsCase {"@", B_ANY_NODE, false},
        ContainsCase {"/etc", B_ANY_NODE, false}));

TEST_F(DirectoryTest, RefusesWhatIsNotAFolder)
{
    EXPECT_EQ(BDirectory((fFolder / "a.png").c_str()).InitCheck(), B_NOT_A_DIRECTORY);
    EXPECT_EQ(BDirectory((fFolder / "missing").c_str()).InitCheck(), B_ENTRY_NOT_FOUND);
    BDirectory none;
    entry_ref ref;
    EXPECT_EQ(none.GetNextRef(&ref), B_NO_INIT);
    EXPECT_LT(none.CountEntries(), 0);
}

TEST_F(DirectoryTest, OpensFromARefAndFromAnotherFolder)
{
    entry_ref ref(fFolder.Path(), "sub");
    BDirectory sub(&ref);
    ASSERT_EQ(sub.InitCheck(), B_OK);
    EXPECT_EQ(sub.CountEntries(), 1);
    BDirectory parent(fFolder.Path().c_str());
    BDirectory again(&parent, "sub");
    BEntry a, b;
    sub.GetEntry(&a);
    again.GetEntry(&b);
    // Both objects were opened on "sub" by different routes, so their entries must compare equal.
    EXPECT_EQ(a, b);
}

} // namespace
