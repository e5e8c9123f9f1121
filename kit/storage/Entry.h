// A named entry in a folder: a file, folder or link, or a name that does not exist yet
// in a folder that does. With traverse true, a symbolic link is followed to the entry
// it points at (up to 16 links deep); with traverse false the entry is the link itself.
#pragma once

#include <EntryRef.h>
#include <StorageDefs.h>
#include <SupportDefs.h>

#include <string>
#include <sys/stat.h>

class BDirectory;
class BPath;

class BEntry
{
public:
    BEntry();
    BEntry(const char* path, bool traverse = false);
    BEntry(const entry_ref* ref, bool traverse = false);
    // A relative path is taken inside dir; an absolute one ignores dir.
    BEntry(const BDirectory* dir, const char* path, bool traverse = false);

    // B_ENTRY_NOT_FOUND when the folder of the entry does not exist.
    status_t InitCheck() const { return fStatus; }
    status_t SetTo(const char* path, bool traverse = false);
    status_t SetTo(const entry_ref* ref, bool traverse = false);
    status_t SetTo(const BDirectory* dir, const char* path, bool traverse = false);
    void Unset();

    bool Exists() const;
    bool IsFile() const;
    bool IsDirectory() const;
    bool IsSymLink() const;
    // Information about the entry itself (a link is not followed).
    status_t GetStat(struct stat* outStat) const;

    status_t GetRef(entry_ref* outRef) const;
    status_t GetPath(BPath* outPath) const;
    // buffer must hold B_FILE_NAME_LENGTH bytes.
    status_t GetName(char* buffer) const;
    status_t GetParent(BEntry* outParent) const;
    status_t GetParent(BDirectory* outParent) const;

    // Removes the entry from its folder (a folder only when it is empty).
    status_t Remove();

    bool operator==(const BEntry& other) const;
    bool operator!=(const BEntry& other) const { return !(*this == other); }

private:
    std::string fPath;
    status_t fStatus;
};
