// BPath: normalised absolute paths, leaves, parents and appending.
#include <Errors.h>
#include <Path.h>

#include <gtest/gtest.h>

#include <unistd.h>

#include <string>

#include "TempFolder.h"

namespace {

// Feeds BPath with absolute, relative, joined and broken paths and compares the text it settles
// on. The table covers cleaning by text alone, using names that need not exist on disk; the later
// tests cover the working directory, walking up and appending, and refs. One test uses a real
// folder, because resolving links needs the entry itself.
struct PathCase
{
    const char* path;
    const char* leaf;
    const char* expected; // nullptr: the path is refused
    const char* expectedLeaf;
};

void PrintTo(const PathCase& c, std::ostream* out)
{
    *out << (c.path != nullptr ? c.path : "nullptr") << " + " << (c.leaf != nullptr ? c.leaf : "nullptr");
}

class PathNormalizeTest : public testing::TestWithParam<PathCase>
{
};

TEST_P(PathNormalizeTest, GivesTheCleanAbsolutePath)
{
    const PathCase& c = GetParam();
    BPath path(c.path, c.leaf);
    if (c.expected == nullptr) {
        EXPECT_NE(path.InitCheck(), B_OK);
        // A refused path must also give no text, so callers cannot pick up a half-built one.
        EXPECT_EQ(path.Path(), nullptr);
        return;
    }
    ASSERT_EQ(path.InitCheck(), B_OK);
    EXPECT_STREQ(path.Path(), c.expected);
    EXPECT_STREQ(path.Leaf(), c.expectedLeaf);
}

// Dots are worked out after joining: "/a/" with "../x" is "/a/../x" and so "/x". Going above the
// root stays at the root, whose leaf is empty, and an absolute leaf is refused.
INSTANTIATE_TEST_SUITE_P(Paths, PathNormalizeTest,
    testing::Values(PathCase {"/a/b/c.png", nullptr, "/a/b/c.png", "c.png"},
        PathCase {"/a//b/./c/", nullptr, "/a/b/c", "c"}, PathCase {"/a/b/../c", nullptr, "/a/c", "c"},
        PathCase {"/../..", nullptr, "/", ""}, PathCase {"/", nullptr, "/", ""},
        PathCase {"/a", "b/c", "/a/b/c", "c"}, PathCase {"/a/", "../x", "/x", "x"},
        PathCase {"/a", "/abs", nullptr, nullptr}, PathCase {"", nullptr, nullptr, nullptr},
        PathCase {nullptr, nullptr, nullptr, nullptr}));

TEST(PathTest, RelativePathsStartAtTheWorkingDirectory)
{
    char cwd[4096];
    ASSERT_NE(getcwd(cwd, sizeof(cwd)), nullptr);
    BPath path("some/file");
    EXPECT_EQ(std::string(path.Path()), std::string(cwd) + "/some/file");
}

TEST(PathTest, ParentAndAppendWalkTheTree)
{
    BPath path("/one/two");
    BPath parent;
    ASSERT_EQ(path.GetParent(&parent), B_OK);
    EXPECT_STREQ(parent.Path(), "/one");
    // Source and destination are the same object here, so GetParent must cope with overwriting its
    // own path.
    ASSERT_EQ(parent.GetParent(&parent), B_OK);
    EXPECT_STREQ(parent.Path(), "/");
    EXPECT_EQ(parent.GetParent(&parent), B_ENTRY_NOT_FOUND);

    EXPECT_EQ(path.Append("three/four"), B_OK);
    EXPECT_STREQ(path.Path(), "/one/two/three/four");
    // The refused append must leave the path as it was, which the next check confirms.
    EXPECT_EQ(path.Append("/root"), B_BAD_VALUE);
    EXPECT_TRUE(path == "/one/two/three/four");

    BPath unset;
    EXPECT_EQ(unset.Append("x"), B_NO_INIT);
}

TEST(PathTest, NormalizeResolvesLinksAndNeedsTheEntry)
{
    TempFolder folder;
    folder.WriteFile("real", "x");
    ASSERT_EQ(symlink((folder / "real").c_str(), (folder / "link").c_str()), 0);
    BPath resolved((folder / "link").c_str(), nullptr, true);
    // The real file is normalised too, because the temporary directory may itself lie behind a
    // link and the plain text would then differ.
    BPath real((folder / "real").c_str(), nullptr, true);
    ASSERT_EQ(resolved.InitCheck(), B_OK);
    EXPECT_EQ(resolved, real);
    EXPECT_EQ(BPath((folder / "missing").c_str(), nullptr, true).InitCheck(), B_ENTRY_NOT_FOUND);
}

TEST(PathTest, RefsGiveFolderPlusName)
{
    entry_ref ref("/tmp/pictures", "curve.png");
    BPath path(&ref);
    EXPECT_STREQ(path.Path(), "/tmp/pictures/curve.png");
    // A ref's name is a single leaf, so one with a slash is refused, as is a ref that was never
    // set.
    entry_ref bad("/tmp", "a/b");
    EXPECT_EQ(BPath(&bad).InitCheck(), B_BAD_VALUE);
    entry_ref empty;
    EXPECT_EQ(BPath(&empty).InitCheck(), B_BAD_VALUE);
}

} // namespace
