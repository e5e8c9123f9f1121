/*
 * Holds a file-system node by an open descriptor, with fStatus telling whether there is one. Every
 * SetTo overload turns its argument into a path and ends in OpenNode, unless the path can't be
 * made, in which case that error becomes the status. The calls that use the descriptor check
 * fStatus first and return it when no node is open.
 */
#include "Node.h"

#include <Directory.h>
#include <Entry.h>
#include <Errors.h>
#include <Path.h>

#include <errno.h>
#include <fcntl.h>
#include <unistd.h>

#include <string>

#include "PathNames.h"

BNode::BNode()
    : fFd(-1)
    , fStatus(B_NO_INIT)
{
}

// Delegating to BNode() sets fFd to -1 before SetTo runs; its Unset would otherwise close an
// arbitrary descriptor.
BNode::BNode(const entry_ref* ref)
    : BNode()
{
    SetTo(ref);
}

BNode::BNode(const BEntry* entry)
    : BNode()
{
    SetTo(entry);
}

BNode::BNode(const char* path)
    : BNode()
{
    SetTo(path);
}

BNode::BNode(const BDirectory* dir, const char* path)
    : BNode()
{
    SetTo(dir, path);
}

BNode::~BNode()
{
    if (fFd >= 0)
        close(fFd);
}

status_t BNode::SetTo(const entry_ref* ref)
{
    BPath path(ref);
    if (path.InitCheck() != B_OK) {
        // Unset sets B_NO_INIT, so the path's error must be stored after it. The node held before
        // is given up even though the new one failed.
        Unset();
        return fStatus = path.InitCheck();
    }
    return SetTo(path.Path());
}

status_t BNode::SetTo(const BEntry* entry)
{
    BPath path(entry);
    if (path.InitCheck() != B_OK) {
        Unset();
        return fStatus = path.InitCheck();
    }
    return SetTo(path.Path());
}

status_t BNode::SetTo(const char* path)
{
    // O_PATH opens any node, readable or not, without side effects on devices.
    return OpenNode(AT_FDCWD, path, O_PATH);
}

status_t BNode::SetTo(const BDirectory* dir, const char* path)
{
    BEntry entry(dir, path);
    return SetTo(&entry);
}

void BNode::Unset()
{
    if (fFd >= 0)
        close(fFd);
    // Without the reset, a second Unset or the destructor would close a number that may by then
    // belong to another open file.
    fFd = -1;
    fStatus = B_NO_INIT;
}

status_t BNode::OpenNode(int folderFd, const char* path, int openFlags, mode_t createMode)
{
    // The old node is closed first, so a failed open leaves the object empty. Unset is virtual, so
    // a subclass's own cleanup runs here too.
    Unset();
    if (path == nullptr || path[0] == '\0')
        return fStatus = B_BAD_VALUE;
    int fd;
    do {
        // A signal can interrupt the open, which is then tried again. O_CLOEXEC keeps the
        // descriptor out of programs started with exec.
        fd = openat(folderFd, path, openFlags | O_CLOEXEC, createMode);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return fStatus = status_from_errno(errno);
    fFd = fd;
    return fStatus = B_OK;
}

status_t BNode::GetStat(struct stat* outStat) const
{
    if (outStat == nullptr)
        return B_BAD_VALUE;
    if (fStatus != B_OK)
        return fStatus;
    if (fstat(fFd, outStat) != 0)
        return status_from_errno(errno);
    return B_OK;
}

status_t BNode::GetPermissions(mode_t* outPermissions) const
{
    if (outPermissions == nullptr)
        return B_BAD_VALUE;
    struct stat info;
    status_t status = GetStat(&info);
    // The mask drops the file type and keeps the permission, set-id and sticky bits: 0100644
    // becomes 0644.
    if (status == B_OK)
        *outPermissions = info.st_mode & 07777;
    return status;
}

status_t BNode::SetPermissions(mode_t permissions)
{
    if (fStatus != B_OK)
        return fStatus;
    if (fchmod(fFd, permissions & 07777) != 0)
        return status_from_errno(errno);
    return B_OK;
}

status_t BNode::Sync()
{
    if (fStatus != B_OK)
        return fStatus;
    if (fsync(fFd) != 0)
        return status_from_errno(errno);
    return B_OK;
}
