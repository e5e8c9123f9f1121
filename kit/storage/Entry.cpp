/*
 * Keeps an entry as a normalized path plus a status, with no open descriptor, so each question
 * about the node asks the file system anew. The SetTo calls turn their input into a path and meet
 * in the one taking text, which may follow links and then checks the parent folder. fPath is
 * filled only when that succeeds; otherwise the getters and Remove return the stored status.
 */
#include "Entry.h"

#include <Directory.h>
#include <Errors.h>
#include <Path.h>

#include <errno.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>

#include "PathNames.h"

namespace {

const int kMaxLinkDepth = 16;

// Follows path while it names a symbolic link; B_LINK_LIMIT past kMaxLinkDepth links.
status_t FollowLinks(std::string* path)
{
    // Passes 0 to 15 can follow 16 links, and pass 16 can still find that the last target is no
    // link. A 17th link, or links that form a loop, use up the passes and give B_LINK_LIMIT.
    for (int depth = 0; depth <= kMaxLinkDepth; depth++) {
        struct stat info;
        // A name that does not exist ends the search with success, so a link to a missing file
        // becomes an entry for that missing name.
        if (lstat(path->c_str(), &info) != 0 || !S_ISLNK(info.st_mode))
            return B_OK;
        char target[4096];
        ssize_t length = readlink(path->c_str(), target, sizeof(target) - 1);
        if (length < 0)
            return status_from_errno(errno);
        // readlink adds no terminator, which is why one byte of the buffer was held back.
        target[length] = '\0';
        // A relative target counts from the folder holding the link: /a/b/link with target c leads
        // to /a/b/c.
        if (target[0] == '/')
            *path = kit::NormalizePath(target);
        else
            *path = kit::NormalizePath(kit::JoinPath(kit::ParentPath(*path), target));
    }
    return B_LINK_LIMIT;
}

} // namespace

BEntry::BEntry()
    : fStatus(B_NO_INIT)
{
}

BEntry::BEntry(const char* path, bool traverse)
    : fStatus(B_NO_INIT)
{
    SetTo(path, traverse);
}

BEntry::BEntry(const entry_ref* ref, bool traverse)
    : fStatus(B_NO_INIT)
{
    SetTo(ref, traverse);
}

BEntry::BEntry(const BDirectory* dir, const char* path, bool traverse)
    : fStatus(B_NO_INIT)
{
    SetTo(dir, path, traverse);
}

status_t BEntry::SetTo(const char* path, bool traverse)
{
    Unset();
    if (path == nullptr || path[0] == '\0')
        return fStatus = B_BAD_VALUE;
    std::string full = kit::NormalizePath(path);
    if (full.empty())
        return fStatus = B_ERROR;
    if (traverse) {
        status_t status = FollowLinks(&full);
        if (status != B_OK)
            return fStatus = status;
    }
    struct stat folder;
    // Only the folder must exist; the name itself may be missing. This runs after link following,
    // so it tests the final target's folder, and stat accepts a folder reached through a link.
    if (stat(kit::ParentPath(full).c_str(), &folder) != 0)
        return fStatus = status_from_errno(errno);
    if (!S_ISDIR(folder.st_mode))
        return fStatus = B_NOT_A_DIRECTORY;
    fPath = full;
    return fStatus = B_OK;
}

status_t BEntry::SetTo(const entry_ref* ref, bool traverse)
{
    Unset();
    std::string path;
    status_t status = kit::PathFromRef(ref, &path);
    if (status != B_OK)
        return fStatus = status;
    return SetTo(path.c_str(), traverse);
}

status_t BEntry::SetTo(const BDirectory* dir, const char* path, bool traverse)
{
    Unset();
    // Tested before dir, so an absolute path works with a null dir.
    if (path != nullptr && path[0] == '/')
        return SetTo(path, traverse);
    if (dir == nullptr || path == nullptr)
        return fStatus = B_BAD_VALUE;
    BPath full(dir, path);
    if (full.InitCheck() != B_OK)
        return fStatus = full.InitCheck();
    return SetTo(full.Path(), traverse);
}

void BEntry::Unset()
{
    fPath.clear();
    fStatus = B_NO_INIT;
}

status_t BEntry::GetStat(struct stat* outStat) const
{
    if (outStat == nullptr)
        return B_BAD_VALUE;
    if (fStatus != B_OK)
        return fStatus;
    if (lstat(fPath.c_str(), outStat) != 0)
        return status_from_errno(errno);
    return B_OK;
}

bool BEntry::Exists() const
{
    struct stat info;
    return GetStat(&info) == B_OK;
}

bool BEntry::IsFile() const
{
    struct stat info;
    // A failed GetStat also reads as false, so false does not prove that the node is of another
    // kind.
    return GetStat(&info) == B_OK && S_ISREG(info.st_mode);
}

bool BEntry::IsDirectory() const
{
    struct stat info;
    return GetStat(&info) == B_OK && S_ISDIR(info.st_mode);
}

bool BEntry::IsSymLink() const
{
    struct stat info;
    return GetStat(&info) == B_OK && S_ISLNK(info.st_mode);
}

status_t BEntry::GetRef(entry_ref* outRef) const
{
    if (outRef == nullptr)
        return B_BAD_VALUE;
    if (fStatus != B_OK)
        return fStatus;
    // The root folder has no parent; its ref names it as "." in itself.
    if (fPath == "/") {
        outRef->directory = "/";
        outRef->name = ".";
    } else {
        outRef->directory = kit::ParentPath(fPath);
        outRef->name = kit::LeafName(fPath);
    }
    return B_OK;
}

status_t BEntry::GetPath(BPath* outPath) const
{
    if (outPath == nullptr)
        return B_BAD_VALUE;
    if (fStatus != B_OK)
        return fStatus;
    return outPath->SetTo(fPath.c_str());
}

status_t BEntry::GetName(char* buffer) const
{
    if (buffer == nullptr)
        return B_BAD_VALUE;
    if (fStatus != B_OK)
        return fStatus;
    std::string leaf = fPath == "/" ? std::string("/") : kit::LeafName(fPath);
    // A leaf of exactly B_FILE_NAME_LENGTH bytes is refused too, since its terminator would not
    // fit.
    if (leaf.size() >= B_FILE_NAME_LENGTH)
        return B_NAME_TOO_LONG;
    memcpy(buffer, leaf.c_str(), leaf.size() + 1);
    return B_OK;
}

status_t BEntry::GetParent(BEntry* outParent) const
{
    if (outParent == nullptr)
        return B_BAD_VALUE;
    if (fStatus != B_OK)
        return fStatus;
    if (fPath == "/")
        return B_ENTRY_NOT_FOUND;
    return outParent->SetTo(kit::ParentPath(fPath).c_str());
}

status_t BEntry::GetParent(BDirectory* outParent) const
{
    if (outParent == nullptr)
        return B_BAD_VALUE;
    if (fStatus != B_OK)
        return fStatus;
    if (fPath == "/")
        return B_ENTRY_NOT_FOUND;
    return outParent->SetTo(kit::ParentPath(fPath).c_str());
}

status_t BEntry::Remove()
{
    if (fStatus != B_OK)
        return fStatus;
    // remove takes a link without its target. fPath and fStatus stay as they are, so the entry
    // then names something missing and can still be queried.
    if (remove(fPath.c_str()) != 0)
        return status_from_errno(errno);
    return B_OK;
}

bool BEntry::operator==(const BEntry& other) const
{
    // Compares path text, not nodes: two names of one file differ, while two unset entries are
    // equal.
    return fStatus == other.fStatus && fPath == other.fPath;
}
