// An absolute path held as text. Paths are normalised without the file system (".",
// ".." and repeated slashes removed), so a BPath may name something that does not
// exist; with normalize true, symbolic links are resolved as well, and then the path
// must exist.
#pragma once

#include <EntryRef.h>
#include <SupportDefs.h>

#include <string>

class BDirectory;
class BEntry;

class BPath
{
public:
    BPath();
    BPath(const char* path, const char* leaf = nullptr, bool normalize = false);
    BPath(const BDirectory* dir, const char* leaf, bool normalize = false);
    BPath(const BEntry* entry);
    BPath(const entry_ref* ref);

    status_t InitCheck() const { return fStatus; }

    // leaf, when given, must be relative; it is appended to path.
    status_t SetTo(const char* path, const char* leaf = nullptr, bool normalize = false);
    status_t SetTo(const BDirectory* dir, const char* leaf, bool normalize = false);
    status_t SetTo(const BEntry* entry);
    status_t SetTo(const entry_ref* ref);
    void Unset();

    // Appends a relative path; fails with B_BAD_VALUE for an absolute one.
    status_t Append(const char* path, bool normalize = false);

    // nullptr while the path is not initialised. Leaf() of "/" is "".
    const char* Path() const;
    const char* Leaf() const;
    // B_ENTRY_NOT_FOUND for "/", which has no parent.
    status_t GetParent(BPath* outParent) const;

    bool operator==(const BPath& other) const;
    bool operator==(const char* path) const;
    bool operator!=(const BPath& other) const { return !(*this == other); }
    bool operator!=(const char* path) const { return !(*this == path); }

private:
    std::string fPath;
    status_t fStatus;
};
