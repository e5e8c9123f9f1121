/*
 * Opens a folder as a node and keeps its normalized path beside the descriptor; the SetTo calls
 * all end in the one that takes a path. Walking goes through NextName, which opens a directory
 * stream at the first request and hands names to GetNextEntry and GetNextRef, which combine them
 * with fPath. CountEntries uses a stream of its own, while Contains compares path text against
 * fPath. A new SetTo drops any walk in progress.
 */
#include "Directory.h"

#include <Entry.h>
#include <Errors.h>
#include <Path.h>

#include <errno.h>
#include <fcntl.h>
#include <string.h>
#include <unistd.h>

#include "PathNames.h"

namespace {

bool IsDotName(const char* name)
{
    return strcmp(name, ".") == 0 || strcmp(name, "..") == 0;
}

// Anything that is neither folder nor link, devices and pipes included, counts as a file here.
int32 FlavorOf(mode_t mode)
{
    if (S_ISDIR(mode))
        return B_DIRECTORY_NODE;
    if (S_ISLNK(mode))
        return B_SYMLINK_NODE;
    return B_FILE_NODE;
}

} // namespace

BDirectory::BDirectory()
    : fDir(nullptr)
{
}

// fDir must be null before SetTo, whose Unset closes any stream it finds there. The result is
// dropped here; InitCheck() tells it.
BDirectory::BDirectory(const entry_ref* ref)
    : fDir(nullptr)
{
    SetTo(ref);
}

BDirectory::BDirectory(const BEntry* entry)
    : fDir(nullptr)
{
    SetTo(entry);
}

BDirectory::BDirectory(const char* path)
    : fDir(nullptr)
{
    SetTo(path);
}

BDirectory::BDirectory(const BDirectory* dir, const char* path)
    : fDir(nullptr)
{
    SetTo(dir, path);
}

BDirectory::~BDirectory()
{
    if (fDir != nullptr)
        closedir(fDir);
}

status_t BDirectory::SetTo(const entry_ref* ref)
{
    BPath path(ref);
    if (path.InitCheck() != B_OK) {
        Unset();
        return SetStatus(path.InitCheck());
    }
    return SetTo(path.Path());
}

status_t BDirectory::SetTo(const BEntry* entry)
{
    BPath path(entry);
    if (path.InitCheck() != B_OK) {
        Unset();
        return SetStatus(path.InitCheck());
    }
    return SetTo(path.Path());
}

status_t BDirectory::SetTo(const char* path)
{
    Unset();
    status_t status = OpenNode(AT_FDCWD, path, O_RDONLY | O_DIRECTORY);
    if (status != B_OK)
        return status;
    // Stored only after a successful open, so a failed SetTo leaves fPath empty.
    fPath = kit::NormalizePath(path);
    return B_OK;
}

status_t BDirectory::SetTo(const BDirectory* dir, const char* path)
{
    BEntry entry(dir, path);
    return SetTo(&entry);
}

void BDirectory::Unset()
{
    if (fDir != nullptr)
        closedir(fDir);
    fDir = nullptr;
    fPath.clear();
    BNode::Unset();
}

status_t BDirectory::GetEntry(BEntry* outEntry) const
{
    if (outEntry == nullptr)
        return B_BAD_VALUE;
    if (InitCheck() != B_OK)
        return InitCheck();
    return outEntry->SetTo(fPath.c_str());
}

status_t BDirectory::NextName(std::string* outName)
{
    if (InitCheck() != B_OK)
        return InitCheck();
    if (fDir == nullptr) {
        // The walk gets a descriptor of its own, so closing it leaves the node open.
        int fd = dup(Descriptor());
        if (fd < 0)
            return status_from_errno(errno);
        fDir = fdopendir(fd);
        if (fDir == nullptr) {
            close(fd);
            return status_from_errno(errno);
        }
        // dup shares the read offset with the node's descriptor, so an earlier walk may have left
        // it at the end; rewinding starts at the first entry.
        rewinddir(fDir);
    }
    while (true) {
        // readdir returns null both at the end and on an error, and only errno tells them apart,
        // so it is cleared before each call.
        errno = 0;
        struct dirent* item = readdir(fDir);
        if (item == nullptr)
            return errno != 0 ? status_from_errno(errno) : B_ENTRY_NOT_FOUND;
        if (!IsDotName(item->d_name)) {
            *outName = item->d_name;
            return B_OK;
        }
    }
}

status_t BDirectory::GetNextEntry(BEntry* outEntry, bool traverse)
{
    if (outEntry == nullptr)
        return B_BAD_VALUE;
    std::string name;
    status_t status = NextName(&name);
    if (status != B_OK) {
        outEntry->Unset();
        return status;
    }
    return outEntry->SetTo(kit::JoinPath(fPath, name).c_str(), traverse);
}

status_t BDirectory::GetNextRef(entry_ref* outRef)
{
    if (outRef == nullptr)
        return B_BAD_VALUE;
    std::string name;
    status_t status = NextName(&name);
    if (status != B_OK)
        return status;
    outRef->directory = fPath;
    outRef->name = name;
    return B_OK;
}

status_t BDirectory::Rewind()
{
    if (InitCheck() != B_OK)
        return InitCheck();
    // Without a stream there is nothing to rewind: NextName will start at the first entry.
    if (fDir != nullptr)
        rewinddir(fDir);
    return B_OK;
}

int32 BDirectory::CountEntries() const
{
    if (InitCheck() != B_OK)
        return InitCheck();
    // Opening "." again gives an independent read offset; a dup would share it and disturb the
    // walk.
    int fd = openat(Descriptor(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return status_from_errno(errno);
    DIR* walk = fdopendir(fd);
    if (walk == nullptr) {
        close(fd);
        return status_from_errno(errno);
    }
    int32 count = 0;
    while (struct dirent* item = readdir(walk)) {
        if (!IsDotName(item->d_name))
            count++;
    }
    closedir(walk);
    return count;
}

bool BDirectory::Contains(const char* path, int32 nodeFlags) const
{
    if (path == nullptr || InitCheck() != B_OK)
        return false;
    BEntry entry(path[0] == '/' ? path : kit::JoinPath(fPath, path).c_str());
    return Contains(&entry, nodeFlags);
}

bool BDirectory::Contains(const BEntry* entry, int32 nodeFlags) const
{
    if (entry == nullptr || InitCheck() != B_OK)
        return false;
    BPath path(entry);
    struct stat info;
    if (path.InitCheck() != B_OK || entry->GetStat(&info) != B_OK)
        return false;
    if ((FlavorOf(info.st_mode) & nodeFlags) == 0)
        return false;
    // The closing slash keeps siblings out: for /home/a the prefix is /home/a/, which /home/ab
    // does not match. For the root the prefix is "/", which the root's own path matches too, so
    // the last test excludes it.
    std::string prefix = fPath == "/" ? fPath : fPath + "/";
    return strncmp(path.Path(), prefix.c_str(), prefix.size()) == 0 && path.Path() != fPath;
}
