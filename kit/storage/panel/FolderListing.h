// FolderListing: the entries of one folder as a file panel shows them. Folders come
// first, then everything else, each group sorted by name; hidden entries (names that
// start with a dot) are left out. The listing is read once and kept; Read() again to
// see later changes.
#pragma once

#include <SupportDefs.h>

#include <cstddef>
#include <functional>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace kit {

struct FolderItem
{
    std::string name;
    bool isFolder = false; // a folder, or a link that leads to one
    bool isLink = false; // a symbolic link (isFolder tells where it leads)
};

class FolderListing
{
public:
    // Decides whether an entry of the folder is listed. `st` describes the entry (or,
    // for a link that leads somewhere, the target). Hidden entries never reach it.
    using Filter
        = std::function<bool(const std::string& folder, const FolderItem& item, const struct stat& st)>;

    // A folder with more entries than this is listed up to this many, so that a huge
    // folder cannot take unbounded memory; Truncated() says so.
    static constexpr size_t kMaxItems = 50000;

    // Replaces the listing with the entries of `folder` (an absolute path). On failure
    // (a folder that does not exist or can't be read) the listing is empty and the
    // result is the error; Folder() is `folder` either way.
    status_t Read(const std::string& folder, const Filter& filter = Filter());

    const std::string& Folder() const { return fFolder; }
    int32 CountItems() const { return int32(fItems.size()); }
    const FolderItem* ItemAt(int32 index) const;
    // The index of the entry called `name`, or -1.
    int32 IndexOf(const std::string& name) const;
    bool Truncated() const { return fTruncated; }

    static bool IsHidden(const std::string& name) { return !name.empty() && name[0] == '.'; }
    // The listing's order: folders before the rest; then names compared without regard
    // to ASCII case; names that differ only in case by their bytes.
    static bool SortsBefore(const FolderItem& a, const FolderItem& b);

private:
    std::string fFolder;
    std::vector<FolderItem> fItems;
    bool fTruncated = false;
};

} // namespace kit
