// The private folder of the files that drags offer: made when first asked for, private,
// reused, removed when cleared, when it goes and at the exit of the process; folders that
// processes no longer running left behind are swept when the next program's first drag begins.
#include <DragExport.h>
#include <DragFolder.h>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>

namespace {

namespace fs = std::filesystem;

class DragFolderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::string pattern = (fs::temp_directory_path() / "gyrelle-drag-root-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        fRoot = pattern;
    }
    void TearDown() override { fs::remove_all(fRoot); }

    std::set<std::string> Entries() const
    {
        std::set<std::string> names;
        for (const fs::directory_entry& entry : fs::directory_iterator(fRoot))
            names.insert(entry.path().filename().string());
        return names;
    }

    fs::path fRoot;
};

// A process that has ended, whose number no process has taken since.
pid_t EndedProcess()
{
    const pid_t child = fork();
    if (child == 0)
        _exit(0);
    waitpid(child, nullptr, 0);
    return child;
}

TEST_F(DragFolderTest, IsMadeWhenFirstAskedForPrivateReusedAndRemovedWithItsFiles)
{
    std::optional<std::string> path;
    {
        server::DragFolder folder(fRoot.string());
        EXPECT_TRUE(Entries().empty()) << "made before it was needed";
        path = folder.Make();
        ASSERT_TRUE(path.has_value());
        EXPECT_EQ(fs::path(*path).parent_path(), fRoot);
        EXPECT_EQ(fs::status(*path).permissions(), fs::perms::owner_all);
        std::ofstream(*path + "/picture.tga") << "picture";
        EXPECT_EQ(folder.Make(), path);
        EXPECT_TRUE(fs::exists(*path + "/picture.tga"));

        folder.Clear();
        EXPECT_TRUE(Entries().empty());
        EXPECT_EQ(folder.Make(), path);
    }
    EXPECT_TRUE(Entries().empty()) << "left behind when it went";
}

TEST_F(DragFolderTest, AFolderItDidNotMakeIsNeverTakenOver)
{
    server::DragFolder folder(fRoot.string());
    ASSERT_EQ(mkdir(folder.Path().c_str(), 0755), 0);
    EXPECT_FALSE(folder.Make().has_value());
    ASSERT_EQ(rmdir(folder.Path().c_str()), 0);
    fs::create_symlink(fRoot, folder.Path());
    EXPECT_FALSE(folder.Make().has_value());
    fs::remove(folder.Path());
}

TEST_F(DragFolderTest, IsRemovedAtTheExitOfTheProcess)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const std::string root = fRoot.string();
    EXPECT_EXIT(
        {
            // Never destroyed, as the display server of a program is not; held, as the
            // server is, where the process can still reach it, so it is no leak.
            static server::DragFolder* const folder = new server::DragFolder(root);
            const std::optional<std::string> path = folder->Make();
            std::ofstream(*path + "/picture.tga") << "picture";
            std::exit(fs::exists(*path + "/picture.tga") ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
    EXPECT_TRUE(Entries().empty());
}

TEST_F(DragFolderTest, TheFirstDragSweepsTheFoldersOfProcessesThatNoLongerRun)
{
    const std::string dead = server::DragFolder::NameFor(EndedProcess());
    const std::string running = "gyrelle-drag-1-0";
    const std::string ours = server::DragFolder::NameFor(getpid());
    for (const std::string& name :
        {dead, running, ours, std::string("gyrelle-drag-x-0"), std::string("other")}) {
        fs::create_directories(fRoot / name);
        std::ofstream(fRoot / name / "picture.tga") << "picture";
    }
    std::ofstream(fRoot / "gyrelle-drag-999999999-0") << "a file, not a folder";

    server::DragExport exporting([](std::function<void()>) {}, fRoot.string());
    exporting.BeginDrag(BMessenger(), "picture");
    EXPECT_EQ(Entries(),
        (std::set<std::string> {running, ours, "gyrelle-drag-x-0", "other", "gyrelle-drag-999999999-0"}));
}

} // namespace
