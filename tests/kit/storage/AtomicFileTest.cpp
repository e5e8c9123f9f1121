// BAtomicFile: a save replaces the target only on Commit and never leaves a half file.
#include <AtomicFile.h>
#include <Directory.h>
#include <Errors.h>

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <set>
#include <string>

#include "TempFolder.h"

namespace {

// Returns a set so that one comparison catches both a missing file and a leftover one. Dot files
// are listed too, since directory_iterator skips only "." and "..", so a hidden temporary file
// shows up.
std::set<std::string> Names(const TempFolder& folder)
{
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder.Path()))
        names.insert(entry.path().filename().string());
    return names;
}

// The mask drops the file type bits and keeps the permission bits with setuid, setgid and sticky.
// If stat fails, the zeroed struct gives 0, which matches neither mode expected below.
mode_t Permissions(const std::string& path)
{
    struct stat info = {};
    stat(path.c_str(), &info);
    return info.st_mode & 07777;
}

// kDestroy stands for a save that gets neither Commit nor Abort and ends in the destructor. The
// values index the array in PrintTo, so both must keep the same order.
enum class End { kCommit, kAbort, kDestroy };

struct EndCase
{
    End end;
    bool existed;
    const char* contents; // nullptr: no file of the target's name
};

// GoogleTest finds this by argument-dependent lookup and uses it to name the case in a failure,
// for example "abort over a file".
void PrintTo(const EndCase& c, std::ostream* out)
{
    const char* ends[] = {"commit", "abort", "destroy"};
    *out << ends[int(c.end)] << (c.existed ? " over a file" : " of a new file");
}

class AtomicFileEndTest : public testing::TestWithParam<EndCase>
{
};

TEST_P(AtomicFileEndTest, OnlyCommitReplacesAndNoTemporaryFileStays)
{
    const EndCase& c = GetParam();
    TempFolder folder;
    if (c.existed)
        folder.WriteFile("picture.png", "the old picture, longer than the new one");
    {
        // The inner scope makes the destructor run before the folder is listed. The kDestroy case
        // depends on it, as it takes neither branch below.
        BDirectory dir(folder.Path().c_str());
        BAtomicFile file(&dir, "picture.png");
        ASSERT_EQ(file.InitCheck(), B_OK);
        // The new contents are shorter than the old, so writing over the old file in place would
        // leave a tail that the comparison below catches.
        ASSERT_EQ(file.Write("new", 3), 3);
        // Until the end, the target is untouched.
        if (c.existed) {
            EXPECT_EQ(folder.ReadFile("picture.png"), "the old picture, longer than the new one");
        }
        if (c.end == End::kCommit) {
            EXPECT_EQ(file.Commit(), B_OK);
        } else if (c.end == End::kAbort) {
            file.Abort();
        }
    }
    // Stays empty when a new file is aborted or destroyed: the folder must then hold nothing at
    // all.
    std::set<std::string> expected;
    if (c.contents != nullptr) {
        expected.insert("picture.png");
        EXPECT_EQ(folder.ReadFile("picture.png"), c.contents);
    }
    EXPECT_EQ(Names(folder), expected);
}

INSTANTIATE_TEST_SUITE_P(Ends, AtomicFileEndTest,
    testing::Values(EndCase {End::kCommit, true, "new"}, EndCase {End::kCommit, false, "new"},
        EndCase {End::kAbort, true, "the old picture, longer than the new one"},
        EndCase {End::kAbort, false, nullptr},
        EndCase {End::kDestroy, true, "the old picture, longer than the new one"},
        EndCase {End::kDestroy, false, nullptr}));

TEST(AtomicFileTest, KeepsThePermissionsOfTheReplacedFile)
{
    TempFolder folder;
    folder.WriteFile("shared.tga", "old");
    // 0604 differs from the 0644 that a new file gets under umask 022, so a match points to the
    // mode of the old file.
    ASSERT_EQ(chmod((folder / "shared.tga").c_str(), 0604), 0);
    BAtomicFile file((folder / "shared.tga").c_str());
    ASSERT_EQ(file.InitCheck(), B_OK);
    file.Write("new", 3);
    ASSERT_EQ(file.Commit(), B_OK);
    EXPECT_EQ(Permissions(folder / "shared.tga"), mode_t(0604));
    EXPECT_EQ(folder.ReadFile("shared.tga"), "new");
}

TEST(AtomicFileTest, ANewFileGetsTheUsualPermissions)
{
    TempFolder folder;
    // The umask belongs to the whole process, so it is changed only around the constructor and put
    // back before Commit. The expected mode is 0666 & ~022 = 0644.
    mode_t old = umask(022);
    BAtomicFile file((folder / "fresh.tga").c_str());
    umask(old);
    // Nothing was written: committing an empty save must succeed too.
    ASSERT_EQ(file.Commit(), B_OK);
    EXPECT_EQ(Permissions(folder / "fresh.tga"), mode_t(0644));
}

TEST(AtomicFileTest, ReplacesALinkWithoutTouchingItsTarget)
{
    TempFolder folder;
    folder.WriteFile("real", "real contents");
    ASSERT_EQ(symlink("real", (folder / "link").c_str()), 0);
    BAtomicFile file((folder / "link").c_str());
    file.Write("new", 3);
    ASSERT_EQ(file.Commit(), B_OK);
    EXPECT_EQ(folder.ReadFile("real"), "real contents");
    EXPECT_EQ(folder.ReadFile("link"), "new");
    EXPECT_FALSE(std::filesystem::is_symlink(folder / "link"));
}

struct BadTargetCase
{
    const char* name;
    status_t status;
};

// Streaming a null char pointer is undefined behaviour, so the null name is printed as a word.
void PrintTo(const BadTargetCase& c, std::ostream* out)
{
    *out << '"' << (c.name != nullptr ? c.name : "nullptr") << '"';
}

class AtomicFileTargetTest : public testing::TestWithParam<BadTargetCase>
{
};

TEST_P(AtomicFileTargetTest, RefusesNamesThatAreNotPlainFiles)
{
    const BadTargetCase& c = GetParam();
    TempFolder folder;
    ASSERT_EQ(mkdir((folder / "sub").c_str(), 0755), 0);
    BDirectory dir(folder.Path().c_str());
    BAtomicFile file(&dir, c.name);
    EXPECT_EQ(file.InitCheck(), c.status);
    // Write hands back the error from InitCheck in place of a byte count.
    EXPECT_EQ(file.Write("x", 1), c.status);
    EXPECT_NE(file.Commit(), B_OK);
    EXPECT_EQ(Names(folder), std::set<std::string> {"sub"});
}

// "sub" is the folder the test body creates, so that name is well formed and fails only for what
// it already refers to.
INSTANTIATE_TEST_SUITE_P(Names, AtomicFileTargetTest,
    testing::Values(BadTargetCase {"", B_BAD_VALUE}, BadTargetCase {"a/b", B_BAD_VALUE},
        BadTargetCase {".", B_BAD_VALUE}, BadTargetCase {"..", B_BAD_VALUE},
        BadTargetCase {nullptr, B_BAD_VALUE}, BadTargetCase {"sub", B_IS_A_DIRECTORY}));

TEST(AtomicFileTest, PathFormRefusesDotNamesAndMissingFolders)
{
    TempFolder folder;
    EXPECT_EQ(BAtomicFile((folder / "..").c_str()).InitCheck(), B_BAD_VALUE);
    EXPECT_EQ(BAtomicFile((folder / "x/").c_str()).InitCheck(), B_BAD_VALUE);
    EXPECT_EQ(BAtomicFile((folder / "missing/x").c_str()).InitCheck(), B_ENTRY_NOT_FOUND);
    BDirectory missing((folder / "missing").c_str());
    EXPECT_NE(BAtomicFile(&missing, "x").InitCheck(), B_OK);
}

TEST(AtomicFileTest, CommitOntoANameTakenByAFolderFailsAndCleansUp)
{
    TempFolder folder;
    ASSERT_EQ(mkdir((folder / "sub").c_str(), 0755), 0);
    // At this point "sub/x" does not exist, so the save starts normally and the conflict can only
    // appear at Commit.
    BAtomicFile file((folder / "sub/x").c_str());
    ASSERT_EQ(file.InitCheck(), B_OK);
    // The target's name is taken by a folder after the save began: the rename must fail.
    ASSERT_EQ(mkdir((folder / "sub/x").c_str(), 0755), 0);
    file.Write("x", 1);
    EXPECT_NE(file.Commit(), B_OK);
    std::set<std::string> left;
    // Names() lists only the top of the temporary folder, so "sub" is walked here. The one entry
    // left must be the folder "x".
    for (const auto& entry : std::filesystem::directory_iterator(folder / "sub"))
        left.insert(entry.path().filename().string());
    EXPECT_EQ(left, std::set<std::string> {"x"});
}

} // namespace

namespace {

// A child process that starts a save into the folder and is killed while it writes.
void KilledSave(const std::string& folder)
{
    pid_t child = fork();
    if (child == 0) {
        BDirectory dir(folder.c_str());
        BAtomicFile file(&dir, "picture.png");
        file.Write("half a picture", 14);
        // SIGKILL cannot be caught, so no destructor gets to tidy up. The _exit is reached only if
        // raise fails, and the parent's WIFSIGNALED check then reports it.
        raise(SIGKILL);
        _exit(1);
    }
    int status = 0;
    // Waiting also reaps the child, so its process id no longer belongs even to a zombie when the
    // next save runs.
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFSIGNALED(status));
}

TEST(AtomicFileTest, TheNextSaveRemovesWhatAKilledSaveLeft)
{
    TempFolder folder;
    folder.WriteFile("picture.png", "the old picture");
    KilledSave(folder.Path());
    std::set<std::string> left = Names(folder);
    // The two are picture.png and the temporary file. Without the second, the rest of the test
    // would have nothing to see removed.
    ASSERT_EQ(left.size(), 2u) << "the killed save leaves its file";

    // Files that only look alike, and this process's own, stay.
    const std::string unrelated[]
        = {".notes.txt~", ".picture.png.save-12x-0123456789ab~", "picture.png.save-999999999-0123456789ab~"};
    // Each name misses one detail of the pattern: the first has no ".save-" part, the second has
    // "12x" where a number belongs, and the third lacks the leading dot.
    for (const std::string& name : unrelated)
        folder.WriteFile(name, "keep");
    std::string own = ".other.png.save-" + std::to_string(getpid()) + "-0123456789ab~";
    folder.WriteFile(own, "keep");

    {
        BDirectory dir(folder.Path().c_str());
        // This save is for a different target than the killed one, so the cleanup has to cover the
        // folder and not just leftovers of its own name.
        BAtomicFile file(&dir, "other.png");
        ASSERT_EQ(file.InitCheck(), B_OK);
        ASSERT_EQ(file.Write("new", 3), 3);
        ASSERT_EQ(file.Commit(), B_OK);
    }
    // Six names in all: the two pictures, the file with this process's id and the three
    // lookalikes. The killed save's file is the only one missing.
    std::set<std::string> expected = {"picture.png", "other.png", own};
    expected.insert(std::begin(unrelated), std::end(unrelated));
    EXPECT_EQ(Names(folder), expected);
    EXPECT_EQ(folder.ReadFile("picture.png"), "the old picture");
}

} // namespace
