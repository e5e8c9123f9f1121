// An open folder: its entries can be walked one by one, and it can say whether an
// entry lies inside it.
#pragma once

#include <Node.h>
#include <StorageDefs.h>

#include <dirent.h>
#include <string>

class BEntry;

class BDirectory : public BNode
{
public:
    BDirectory();
    BDirectory(const entry_ref* ref);
    BDirectory(const BEntry* entry);
    BDirectory(const char* path);
    BDirectory(const BDirectory* dir, const char* path);
    ~BDirectory() override;

    // B_NOT_A_DIRECTORY when the node is not a folder.
    status_t SetTo(const entry_ref* ref);
    status_t SetTo(const BEntry* entry);
    status_t SetTo(const char* path);
    status_t SetTo(const BDirectory* dir, const char* path);
    void Unset() override;

    // The folder's own entry.
    status_t GetEntry(BEntry* outEntry) const;

    // The next entry of the folder ("." and ".." are skipped), in the file system's
    // order; B_ENTRY_NOT_FOUND after the last one.
    status_t GetNextEntry(BEntry* outEntry, bool traverse = false);
    status_t GetNextRef(entry_ref* outRef);
    status_t Rewind();
    // Counts the entries without disturbing the walk; a negative error code on failure.
    int32 CountEntries() const;

    // A relative path: whether it names an entry of this folder. An absolute path or an
    // entry: whether it lies anywhere below this folder. nodeFlags (node_flavor bits)
    // limit the kinds of node that count.
    bool Contains(const char* path, int32 nodeFlags = B_ANY_NODE) const;
    bool Contains(const BEntry* entry, int32 nodeFlags = B_ANY_NODE) const;

private:
    status_t NextName(std::string* outName);

    std::string fPath;
    DIR* fDir;
};
