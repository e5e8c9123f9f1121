/*
 * Checks how a folder is read into a sorted list, using real files, folders and links made in a
 * temporary folder by each test. Read() fills the listing and returns a status; the tests then
 * compare the names in order, the folder and link flags, and the truncation mark. An optional
 * filter passed to Read() is handed the path, the item and its stat data, and its result decides
 * whether the item stays. One listing can be read again, and a failed read must leave it empty.
 */
#include <FolderListing.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "TempFolder.h"

namespace {

// Walks the listing by index, so comparing the result checks the order as well as the contents.
std::vector<std::string> Names(const kit::FolderListing& listing)
{
    std::vector<std::string> names;
    for (int32 i = 0; i < listing.CountItems(); i++)
        names.push_back(listing.ItemAt(i)->name);
    return names;
}

TEST(FolderListing, FoldersFirstThenNamesWithoutCaseAndHiddenLeftOut)
{
    TempFolder folder;
    // The names probe the sort: "10.png" comes before "2.png" because digits compare as
    // characters, not as numbers, and "Alpha.txt" and "alpha.txt" differ only in case, so their
    // expected order pins down the tie.
    for (const char* name : {"beta.png", "Alpha.txt", "alpha.txt", "zeta", ".hidden", "10.png", "2.png"})
        folder.File(name);
    for (const char* name : {"Zoo", "apps", ".config"})
        folder.Folder(name);

    kit::FolderListing listing;
    ASSERT_EQ(listing.Read(folder.Path()), B_OK);
    EXPECT_EQ(Names(listing),
        (std::vector<std::string> {
            "apps", "Zoo", "10.png", "2.png", "Alpha.txt", "alpha.txt", "beta.png", "zeta"}));
    EXPECT_TRUE(listing.ItemAt(0)->isFolder);
    // Index 2 is the first entry after the two folders "apps" and "Zoo", so it marks the border
    // between the groups.
    EXPECT_FALSE(listing.ItemAt(2)->isFolder);
    EXPECT_EQ(listing.IndexOf("beta.png"), 6);
    EXPECT_EQ(listing.IndexOf(".hidden"), -1);
    EXPECT_FALSE(listing.Truncated());
}

TEST(FolderListing, LinksShowWhatTheyLeadTo)
{
    TempFolder folder;
    folder.Folder("real");
    folder.File("data", "12345");
    ASSERT_EQ(symlink((folder.Path() + "/real").c_str(), (folder.Path() + "/to-folder").c_str()), 0);
    ASSERT_EQ(symlink((folder.Path() + "/data").c_str(), (folder.Path() + "/to-file").c_str()), 0);
    // Nothing named "missing" is created, so this link has no target; it must still be listed,
    // sorted among the files and flagged as a link.
    ASSERT_EQ(symlink((folder.Path() + "/missing").c_str(), (folder.Path() + "/broken").c_str()), 0);

    // Stays at -1 if the filter is never called for "to-file", which the check for 5 bytes, the
    // length of "12345", would then catch.
    off_t toFileSize = -1;
    kit::FolderListing listing;
    ASSERT_EQ(listing.Read(folder.Path(),
                  [&](const std::string&, const kit::FolderItem& item, const struct stat& st) {
                      if (item.name == "to-file")
                          toFileSize = st.st_size; // the target's, not the link's
                      return true;
                  }),
        B_OK);
    EXPECT_EQ(Names(listing), (std::vector<std::string> {"real", "to-folder", "broken", "data", "to-file"}));
    const kit::FolderItem* toFolder = listing.ItemAt(listing.IndexOf("to-folder"));
    EXPECT_TRUE(toFolder->isFolder);
    EXPECT_TRUE(toFolder->isLink);
    const kit::FolderItem* toFile = listing.ItemAt(listing.IndexOf("to-file"));
    EXPECT_FALSE(toFile->isFolder);
    EXPECT_TRUE(toFile->isLink);
    EXPECT_EQ(toFileSize, 5);
    EXPECT_TRUE(listing.ItemAt(listing.IndexOf("broken"))->isLink);
    EXPECT_FALSE(listing.ItemAt(listing.IndexOf("data"))->isLink);
}

TEST(FolderListing, FilterSeesEveryVisibleEntryAndDecides)
{
    TempFolder folder;
    folder.File("keep.png");
    folder.File("drop.txt");
    folder.File(".secret.png");
    folder.Folder("sub");

    std::vector<std::string> seen;
    kit::FolderListing listing;
    ASSERT_EQ(listing.Read(folder.Path(),
                  [&](const std::string& where, const kit::FolderItem& item, const struct stat& st) {
                      // The filter gets the folder's path as its first argument, not the path of
                      // the item.
                      EXPECT_EQ(where, folder.Path());
                      EXPECT_EQ(item.isFolder, S_ISDIR(st.st_mode));
                      seen.push_back(item.name);
                      return item.isFolder || item.name.ends_with(".png");
                  }),
        B_OK);
    EXPECT_EQ(Names(listing), (std::vector<std::string> {"sub", "keep.png"}));
    // The filter may be called in whatever order the folder yields its entries, so the names are
    // sorted before comparing. "drop.txt" is seen though rejected, while ".secret.png" never gets
    // this far.
    std::sort(seen.begin(), seen.end());
    EXPECT_EQ(seen, (std::vector<std::string> {"drop.txt", "keep.png", "sub"}));
}

TEST(FolderListing, UnreadableOrMissingFolderGivesAnEmptyListingAndTheError)
{
    TempFolder folder;
    folder.File("a");
    kit::FolderListing listing;
    // Starts from a listing with one item, so that the counts of 0 below prove that a failed read
    // drops the old contents.
    ASSERT_EQ(listing.Read(folder.Path()), B_OK);
    ASSERT_EQ(listing.CountItems(), 1);

    EXPECT_EQ(listing.Read(folder.Path() + "/nope"), B_ENTRY_NOT_FOUND);
    EXPECT_EQ(listing.CountItems(), 0);
    // The path asked for is kept even when reading it fails.
    EXPECT_EQ(listing.Folder(), folder.Path() + "/nope");
    EXPECT_EQ(listing.Read(folder.Path() + "/a"), B_NOT_A_DIRECTORY);
    EXPECT_EQ(listing.CountItems(), 0);

    if (geteuid() != 0) { // root reads every folder
        folder.Folder("locked");
        ASSERT_EQ(chmod((folder.Path() + "/locked").c_str(), 0), 0);
        EXPECT_EQ(listing.Read(folder.Path() + "/locked"), B_PERMISSION_DENIED);
        EXPECT_EQ(listing.CountItems(), 0);
        chmod((folder.Path() + "/locked").c_str(), 0700);
    }
}

TEST(FolderListing, HugeFolderIsCutAtTheLimit)
{
    TempFolder folder;
    // Three files over the limit: the read still succeeds with exactly kMaxItems entries, so only
    // Truncated() tells that some are left out.
    const size_t count = kit::FolderListing::kMaxItems + 3;
    for (size_t i = 0; i < count; i++)
        folder.File(std::to_string(i).c_str());
    kit::FolderListing listing;
    ASSERT_EQ(listing.Read(folder.Path()), B_OK);
    EXPECT_EQ(size_t(listing.CountItems()), kit::FolderListing::kMaxItems);
    EXPECT_TRUE(listing.Truncated());
}

} // namespace
