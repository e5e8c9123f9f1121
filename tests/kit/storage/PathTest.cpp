// BPath: normalised absolute paths, leaves, parents and appending.
#include <Errors.h>
#include <Path.h>

#include <gtest/gtest.h>

#include <unistd.h>

#include <string>

#include "TempFolder.h"

namespace {

struct PathCase
{
    const char* path;
    const char* leaf;
    const char* expected; // NULL: the path is refused
    const char* expectedLeaf;
};

void PrintTo(const PathCase& c, std::ostream* out)
{
    *out << (c.path != NULL ? c.path : "NULL") << " + " << (c.leaf != NULL ? c.leaf : "NULL");
}

class PathNormalizeTest : public testing::TestWithParam<PathCase>
{
};

TEST_P(PathNormalizeTest, GivesTheCleanAbsolutePath)
{
    const PathCase& c = GetParam();
    BPath path(c.path, c.leaf);
    if (c.expected == NULL) {
        EXPECT_NE(path.InitCheck(), B_OK);
        EXPECT_EQ(path.Path(), nullptr);
        return;
    }
    ASSERT_EQ(path.InitCheck(), B_OK);
    EXPECT_STREQ(path.Path(), c.expected);
    EXPECT_STREQ(path.Leaf(), c.expectedLeaf);
}

INSTANTIATE_TEST_SUITE_P(Paths, PathNormalizeTest,
    testing::Values(PathCase {"/a/b/c.png", NULL, "/a/b/c.png", "c.png"},
        PathCase {"/a//b/./c/", NULL, "/a/b/c", "c"}, PathCase {"/a/b/../c", NULL, "/a/c", "c"},
        PathCase {"/../..", NULL, "/", ""}, PathCase {"/", NULL, "/", ""},
        PathCase {"/a", "b/c", "/a/b/c", "c"}, PathCase {"/a/", "../x", "/x", "x"},
        PathCase {"/a", "/abs", NULL, NULL}, PathCase {"", NULL, NULL, NULL},
        PathCase {NULL, NULL, NULL, NULL}));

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
    ASSERT_EQ(parent.GetParent(&parent), B_OK);
    EXPECT_STREQ(parent.Path(), "/");
    EXPECT_EQ(parent.GetParent(&parent), B_ENTRY_NOT_FOUND);

    EXPECT_EQ(path.Append("three/four"), B_OK);
    EXPECT_STREQ(path.Path(), "/one/two/three/four");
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
    BPath resolved((folder / "link").c_str(), NULL, true);
    BPath real((folder / "real").c_str(), NULL, true);
    ASSERT_EQ(resolved.InitCheck(), B_OK);
    EXPECT_EQ(resolved, real);
    EXPECT_EQ(BPath((folder / "missing").c_str(), NULL, true).InitCheck(), B_ENTRY_NOT_FOUND);
}

TEST(PathTest, RefsGiveFolderPlusName)
{
    entry_ref ref("/tmp/pictures", "curve.png");
    BPath path(&ref);
    EXPECT_STREQ(path.Path(), "/tmp/pictures/curve.png");
    entry_ref bad("/tmp", "a/b");
    EXPECT_EQ(BPath(&bad).InitCheck(), B_BAD_VALUE);
    entry_ref empty;
    EXPECT_EQ(BPath(&empty).InitCheck(), B_BAD_VALUE);
}

} // namespace
