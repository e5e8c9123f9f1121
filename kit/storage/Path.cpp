/*
 * Builds absolute paths and keeps them as text with a status. The constructors and SetTo overloads
 * for folders, entries and refs obtain a path from their argument; the text overload joins,
 * normalises and stores. Each SetTo begins with Unset, so a failure never leaves the previous path
 * behind. An initialised path starts with "/", which Leaf relies on.
 */
#include "Path.h"

#include <Directory.h>
#include <Entry.h>
#include <Errors.h>

#include <errno.h>
#include <limits.h>
#include <stdlib.h>
#include <string.h>

#include "PathNames.h"

BPath::BPath()
    : fStatus(B_NO_INIT)
{
}

BPath::BPath(const char* path, const char* leaf, bool normalize)
    : fStatus(B_NO_INIT)
{
    SetTo(path, leaf, normalize);
}

BPath::BPath(const BDirectory* dir, const char* leaf, bool normalize)
    : fStatus(B_NO_INIT)
{
    SetTo(dir, leaf, normalize);
}

BPath::BPath(const BEntry* entry)
    : fStatus(B_NO_INIT)
{
    SetTo(entry);
}

BPath::BPath(const entry_ref* ref)
    : fStatus(B_NO_INIT)
{
    SetTo(ref);
}

status_t BPath::SetTo(const char* path, const char* leaf, bool normalize)
{
    Unset();
    // An empty leaf is allowed and adds nothing; one starting with "/" is refused rather than
    // replacing path.
    if (path == nullptr || path[0] == '\0' || (leaf != nullptr && leaf[0] == '/'))
        return fStatus = B_BAD_VALUE;
    // For example, "/a/b" with leaf "../c" is joined to "/a/b/../c" and becomes "/a/c". As path
    // isn't empty here, an empty result means the working directory could not be read.
    std::string full = kit::NormalizePath(leaf != nullptr ? kit::JoinPath(path, leaf) : std::string(path));
    if (full.empty())
        return fStatus = B_ERROR;
    if (normalize) {
        char resolved[PATH_MAX];
        // Any ".." was already removed as text, so "link/.." means the folder that holds the link,
        // not the parent of its target.
        if (realpath(full.c_str(), resolved) == nullptr)
            return fStatus = status_from_errno(errno);
        full = resolved;
    }
    fPath = full;
    return fStatus = B_OK;
}

status_t BPath::SetTo(const BDirectory* dir, const char* leaf, bool normalize)
{
    Unset();
    if (dir == nullptr)
        return fStatus = B_BAD_VALUE;
    BEntry entry;
    status_t status = dir->GetEntry(&entry);
    if (status != B_OK)
        return fStatus = status;
    BPath folder(&entry);
    if (folder.InitCheck() != B_OK)
        return fStatus = folder.InitCheck();
    // A null leaf gives the path of the folder itself.
    return SetTo(folder.Path(), leaf, normalize);
}

status_t BPath::SetTo(const BEntry* entry)
{
    Unset();
    if (entry == nullptr)
        return fStatus = B_BAD_VALUE;
    // The entry fills in this very object; its result is then stored as the status.
    return fStatus = entry->GetPath(this);
}

status_t BPath::SetTo(const entry_ref* ref)
{
    Unset();
    std::string path;
    status_t status = kit::PathFromRef(ref, &path);
    if (status != B_OK)
        return fStatus = status;
    return SetTo(path.c_str());
}

void BPath::Unset()
{
    fPath.clear();
    fStatus = B_NO_INIT;
}

status_t BPath::Append(const char* path, bool normalize)
{
    if (fStatus != B_OK)
        return fStatus;
    // A bad argument leaves the path as it was, whereas a failure inside SetTo below leaves it
    // uninitialised.
    if (path == nullptr || path[0] == '/')
        return B_BAD_VALUE;
    // SetTo clears fPath before reading its argument, so it must be handed a copy.
    std::string base = fPath;
    return SetTo(base.c_str(), path, normalize);
}

const char* BPath::Path() const
{
    return fStatus == B_OK ? fPath.c_str() : nullptr;
}

const char* BPath::Leaf() const
{
    if (fStatus != B_OK)
        return nullptr;
    // For "/a/b" the last slash is at 2, so the leaf starts at 3. The pointer leads into fPath and
    // is good only until the path changes.
    return fPath.c_str() + fPath.rfind('/') + 1;
}

status_t BPath::GetParent(BPath* outParent) const
{
    if (outParent == nullptr)
        return B_BAD_VALUE;
    if (fStatus != B_OK)
        return fStatus;
    if (fPath == "/")
        return B_ENTRY_NOT_FOUND;
    // ParentPath returns a string of its own, so outParent may be this same object.
    return outParent->SetTo(kit::ParentPath(fPath).c_str());
}

bool BPath::operator==(const BPath& other) const
{
    // Two uninitialised paths are equal only when they hold the same error.
    return fStatus == other.fStatus && fPath == other.fPath;
}

bool BPath::operator==(const char* path) const
{
    if (path == nullptr)
        return fStatus != B_OK;
    // The argument is compared as it stands, without normalising: "/a/" does not equal "/a".
    return fStatus == B_OK && fPath == path;
}
