// BFile: the open modes, positioned reads and writes, and refusing nodes that are not
// regular files.
#include <Directory.h>
#include <Errors.h>
#include <File.h>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>

#include "TempFolder.h"

namespace {

// Checks BFile from its mode bits up to real files: which modes create, erase, append or refuse,
// how positioned and sequential transfers interact, and which nodes cannot be opened. The mode
// table opens a file, tries to write "new" and then compares what is left on disk through
// TempFolder, independently of BFile. Each test makes its own folder, so leftovers cannot
// influence the next case.
TEST(FileModeTest, ClassicValues)
{
    EXPECT_EQ(B_WRITE_ONLY | B_CREATE_FILE | B_ERASE_FILE, 0x601);
    // Reading is the absence of other bits, so it cannot be detected by masking with this
    // constant.
    EXPECT_EQ(B_READ_ONLY, 0);
    EXPECT_EQ(B_READ_WRITE, 2);
    EXPECT_EQ(B_FAIL_IF_EXISTS, 0x100);
    EXPECT_EQ(B_OPEN_AT_END, 0x800);
}

struct ModeCase
{
    uint32 mode;
    bool exists; // whether "old contents" is there before opening
    status_t status;
    const char* after; // contents after writing "new" (nullptr: the file must not exist)
};

void PrintTo(const ModeCase& c, std::ostream* out)
{
    *out << "mode 0x" << std::hex << c.mode << (c.exists ? " on an existing file" : " on no file");
}

class FileOpenTest : public testing::TestWithParam<ModeCase>
{
};

TEST_P(FileOpenTest, ModeDecidesCreationAndContents)
{
    const ModeCase& c = GetParam();
    TempFolder folder;
    if (c.exists)
        folder.WriteFile("f", "old contents");
    {
        // The inner block destroys the file object before the disk is examined below.
        BFile file((folder / "f").c_str(), c.mode);
        ASSERT_EQ(file.InitCheck(), c.status);
        if (file.IsWritable()) {
            EXPECT_EQ(file.Write("new", 3), 3);
        } else if (c.status == B_OK) {
            // A file opened only for reading must refuse the write with a negative result, and the
            // table then expects its old contents.
            EXPECT_LT(file.Write("new", 3), 0);
        }
    }
    struct stat info;
    if (c.after == nullptr) {
        EXPECT_NE(stat((folder / "f").c_str(), &info), 0);
    } else {
        EXPECT_EQ(folder.ReadFile("f"), c.after);
    }
}

// Without B_ERASE_FILE a write replaces only the bytes it covers: "new" over "old contents" gives
// "new contents". B_FAIL_IF_EXISTS creates a missing file even without B_CREATE_FILE, and 3 is not
// a valid access mode.
INSTANTIATE_TEST_SUITE_P(Modes, FileOpenTest,
    testing::Values(ModeCase {B_READ_ONLY, true, B_OK, "old contents"},
        ModeCase {B_READ_ONLY, false, B_ENTRY_NOT_FOUND, nullptr},
        ModeCase {B_WRITE_ONLY, true, B_OK, "new contents"},
        ModeCase {B_WRITE_ONLY | B_CREATE_FILE | B_ERASE_FILE, true, B_OK, "new"},
        ModeCase {B_WRITE_ONLY | B_CREATE_FILE | B_ERASE_FILE, false, B_OK, "new"},
        ModeCase {B_READ_WRITE | B_CREATE_FILE, false, B_OK, "new"},
        ModeCase {B_WRITE_ONLY | B_FAIL_IF_EXISTS, true, B_FILE_EXISTS, "old contents"},
        ModeCase {B_WRITE_ONLY | B_FAIL_IF_EXISTS, false, B_OK, "new"},
        ModeCase {B_WRITE_ONLY | B_OPEN_AT_END, true, B_OK, "old contentsnew"},
        ModeCase {3, true, B_BAD_VALUE, "old contents"}));

TEST(FileTest, PositionedIOAndSize)
{
    TempFolder folder;
    BFile file((folder / "f").c_str(), B_READ_WRITE | B_CREATE_FILE);
    ASSERT_EQ(file.InitCheck(), B_OK);
    EXPECT_TRUE(file.IsReadable());
    // Writing at 4 in an empty file leaves bytes 0 to 3 as a gap and the position at 0, so the
    // plain Write that follows fills the gap and the size comes to 8.
    EXPECT_EQ(file.WriteAt(4, "tail", 4), 4);
    EXPECT_EQ(file.Position(), 0);
    EXPECT_EQ(file.Write("head", 4), 4);
    off_t size = 0;
    EXPECT_EQ(file.GetSize(&size), B_OK);
    EXPECT_EQ(size, 8);
    char buffer[9] = {};
    EXPECT_EQ(file.ReadAt(0, buffer, 8), 8);
    EXPECT_STREQ(buffer, "headtail");
    // Two bytes before the end of 8 is position 6, so a read of 8 bytes gets just 2.
    EXPECT_EQ(file.Seek(-2, SEEK_END), 6);
    EXPECT_EQ(file.Read(buffer, 8), 2);
    EXPECT_EQ(file.SetSize(2), B_OK);
    // The file is still open here, so the truncation must already be visible to a separate reader.
    EXPECT_EQ(folder.ReadFile("f"), "he");
}

TEST(FileTest, RefusesFoldersAndPipesWithoutBlocking)
{
    TempFolder folder;
    ASSERT_EQ(mkdir((folder / "sub").c_str(), 0755), 0);
    ASSERT_EQ(mkfifo((folder / "pipe").c_str(), 0644), 0);
    EXPECT_EQ(BFile((folder / "sub").c_str(), B_READ_ONLY).InitCheck(), B_IS_A_DIRECTORY);
    EXPECT_EQ(BFile((folder / "sub").c_str(), B_WRITE_ONLY | B_CREATE_FILE | B_ERASE_FILE).InitCheck(),
        B_IS_A_DIRECTORY);
    // On POSIX systems a plain open of a pipe for reading waits for a writer; none ever comes
    // here, so a blocking open would hang the test.
    EXPECT_EQ(BFile((folder / "pipe").c_str(), B_READ_ONLY).InitCheck(), B_NOT_ALLOWED);
    EXPECT_EQ(BFile("/dev/zero", B_READ_ONLY).InitCheck(), B_NOT_ALLOWED);
}

TEST(FileTest, OpensByFolderAndNameOrRef)
{
    TempFolder folder;
    BDirectory dir(folder.Path().c_str());
    BFile created(&dir, "made.tga", B_WRITE_ONLY | B_CREATE_FILE | B_ERASE_FILE);
    ASSERT_EQ(created.InitCheck(), B_OK);
    created.Write("x", 1);
    entry_ref ref(folder.Path(), "made.tga");
    BFile opened(&ref, B_READ_ONLY);
    char byte = 0;
    // The writing object is still open, so its byte must have reached the file without waiting for
    // a close.
    EXPECT_EQ(opened.Read(&byte, 1), 1);
    EXPECT_EQ(byte, 'x');
    BDirectory missing((folder / "missing").c_str());
    // B_CREATE_FILE makes the file but not the missing folder it would live in.
    EXPECT_NE(BFile(&missing, "x", B_WRITE_ONLY | B_CREATE_FILE).InitCheck(), B_OK);
}

TEST(FileTest, NewFilesFollowTheUmask)
{
    TempFolder folder;
    // The umask belongs to the whole process, so it is put back as soon as the file exists.
    // Masking 0666 with 027 leaves 0640.
    mode_t old = umask(027);
    BFile file((folder / "f").c_str(), B_WRITE_ONLY | B_CREATE_FILE);
    umask(old);
    mode_t permissions = 0;
    ASSERT_EQ(file.GetPermissions(&permissions), B_OK);
    EXPECT_EQ(permissions, mode_t(0640));
}

} // namespace
