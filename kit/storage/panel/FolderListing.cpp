/*
 * Reads one folder from disk into a sorted, filtered snapshot in memory and answers lookups by row
 * or by name from it. Read() gathers entries in a local vector, sorts them with SortsBefore() and
 * only then moves them into the member that the lookups use. Row numbers therefore hold only until
 * the next Read().
 */
#include "FolderListing.h"

#include <algorithm>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <unistd.h>

namespace kit {

namespace {

    struct DirCloser
    {
        void operator()(DIR* dir) const { closedir(dir); }
    };

    int CompareFolded(const std::string& a, const std::string& b)
    {
        const size_t length = std::min(a.size(), b.size());
        for (size_t i = 0; i < length; i++) {
            // Compared as unsigned, so bytes above 127 (UTF-8 sequences) sort after ASCII whether
            // or not plain char is signed.
            unsigned char ca = static_cast<unsigned char>(a[i]);
            unsigned char cb = static_cast<unsigned char>(b[i]);
            if (ca >= 'A' && ca <= 'Z')
                ca = static_cast<unsigned char>(ca - 'A' + 'a');
            if (cb >= 'A' && cb <= 'Z')
                cb = static_cast<unsigned char>(cb - 'A' + 'a');
            if (ca != cb)
                return ca < cb ? -1 : 1;
        }
        // One name is a prefix of the other: "file" goes before "file1".
        if (a.size() != b.size())
            return a.size() < b.size() ? -1 : 1;
        return 0;
    }

} // namespace

bool FolderListing::SortsBefore(const FolderItem& a, const FolderItem& b)
{
    if (a.isFolder != b.isFolder)
        return a.isFolder;
    const int folded = CompareFolded(a.name, b.name);
    if (folded != 0)
        return folded < 0;
    // "README" and "readme" fold alike; the byte comparison puts "README" first, so their order
    // doesn't depend on how the folder was read.
    return a.name < b.name;
}

status_t FolderListing::Read(const std::string& folder, const Filter& filter)
{
    fItems.clear();
    fTruncated = false;
    fFolder = folder;

    std::unique_ptr<DIR, DirCloser> dir(opendir(folder.c_str()));
    if (!dir)
        return status_from_errno(errno);
    const int dirFd = dirfd(dir.get());

    // Kept local so that an error partway through leaves the listing empty, not partial.
    std::vector<FolderItem> items;
    while (true) {
        // readdir() returns null both at the end and on failure; only errno, cleared beforehand,
        // tells them apart.
        errno = 0;
        const dirent* entry = readdir(dir.get());
        if (entry == nullptr) {
            if (errno != 0)
                return status_from_errno(errno);
            break;
        }
        const std::string name = entry->d_name;
        if (name == "." || name == ".." || IsHidden(name))
            continue;

        struct stat st
        {
        };
        if (fstatat(dirFd, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0)
            continue; // gone since the folder was read
        FolderItem item;
        item.name = name;
        item.isLink = S_ISLNK(st.st_mode);
        if (item.isLink) {
            // A link shows what it leads to; a broken link stays a plain entry.
            struct stat target
            {
            };
            if (fstatat(dirFd, entry->d_name, &target, 0) == 0)
                st = target;
        }
        item.isFolder = S_ISDIR(st.st_mode);
        if (filter && !filter(folder, item, st))
            continue;
        // Tested after the filter, so exactly kMaxItems accepted entries don't count as truncated.
        // Those kept are the first ones read, not the first in sorted order.
        if (items.size() >= kMaxItems) {
            fTruncated = true;
            break;
        }
        items.push_back(std::move(item));
    }
    std::sort(items.begin(), items.end(), SortsBefore);
    fItems = std::move(items);
    return B_OK;
}

const FolderItem* FolderListing::ItemAt(int32 index) const
{
    // Accepts -1, so a failed IndexOf() can be passed straight in.
    if (index < 0 || index >= CountItems())
        return nullptr;
    return &fItems[size_t(index)];
}

int32 FolderListing::IndexOf(const std::string& name) const
{
    for (size_t i = 0; i < fItems.size(); i++) {
        if (fItems[i].name == name)
            return int32(i);
    }
    return -1;
}

} // namespace kit
