/*
 * Opens regular files by path and maps the stream calls onto POSIX reads, writes and seeks on the
 * node's descriptor. Each SetTo reduces its input to a path and ends in OpenFile, which closes the
 * previous file, translates the open mode, opens the node and then rejects anything but a regular
 * file. Without that success the I/O calls return the stored status. Read, Write and Seek share
 * the descriptor's position, which ReadAt leaves alone.
 */
#include "File.h"

#include <Directory.h>
#include <Entry.h>
#include <Errors.h>
#include <Path.h>

#include <errno.h>
#include <fcntl.h>
#include <unistd.h>

#include "PathNames.h"

namespace {

// Retries a system call that a signal interrupted.
template<typename Call> ssize_t Retry(Call call)
{
    ssize_t result;
    // Only EINTR repeats the call; a short count is returned as it is, leaving the rest to the
    // caller.
    do {
        result = call();
    } while (result < 0 && errno == EINTR);
    return result < 0 ? ssize_t(status_from_errno(errno)) : result;
}

} // namespace

BFile::BFile()
    : fMode(0)
{
}

BFile::BFile(const entry_ref* ref, uint32 openMode)
    : fMode(0)
{
    SetTo(ref, openMode);
}

BFile::BFile(const BEntry* entry, uint32 openMode)
    : fMode(0)
{
    SetTo(entry, openMode);
}

BFile::BFile(const char* path, uint32 openMode)
    : fMode(0)
{
    SetTo(path, openMode);
}

BFile::BFile(const BDirectory* dir, const char* path, uint32 openMode)
    : fMode(0)
{
    SetTo(dir, path, openMode);
}

BFile::~BFile() = default;

status_t BFile::SetTo(const entry_ref* ref, uint32 openMode)
{
    BPath path(ref);
    if (path.InitCheck() != B_OK) {
        Unset();
        return SetStatus(path.InitCheck());
    }
    return SetTo(path.Path(), openMode);
}

status_t BFile::SetTo(const BEntry* entry, uint32 openMode)
{
    BPath path(entry);
    if (path.InitCheck() != B_OK) {
        Unset();
        return SetStatus(path.InitCheck());
    }
    return SetTo(path.Path(), openMode);
}

status_t BFile::SetTo(const char* path, uint32 openMode)
{
    // AT_FDCWD makes a relative path start at the process's current folder.
    return OpenFile(AT_FDCWD, path, openMode);
}

status_t BFile::SetTo(const BDirectory* dir, const char* path, uint32 openMode)
{
    BEntry entry(dir, path);
    return SetTo(&entry, openMode);
}

void BFile::Unset()
{
    fMode = 0;
    BNode::Unset();
}

status_t BFile::OpenFile(int folderFd, const char* path, uint32 openMode)
{
    Unset();
    int flags;
    switch (openMode & B_ACCESS_MODE_MASK) {
    case B_READ_ONLY:
        flags = O_RDONLY;
        break;
    case B_WRITE_ONLY:
        flags = O_WRONLY;
        break;
    case B_READ_WRITE:
        flags = O_RDWR;
        break;
    default:
        // The previous file is already closed here, so a bad mode leaves the object without one.
        return SetStatus(B_BAD_VALUE);
    }
    if (openMode & B_CREATE_FILE)
        flags |= O_CREAT;
    // O_EXCL needs O_CREAT to take effect, so B_FAIL_IF_EXISTS creates the file even without
    // B_CREATE_FILE.
    if (openMode & B_FAIL_IF_EXISTS)
        flags |= O_CREAT | O_EXCL;
    if (openMode & B_ERASE_FILE)
        flags |= O_TRUNC;
    if (openMode & B_OPEN_AT_END)
        flags |= O_APPEND;
    // O_NONBLOCK keeps the open itself from waiting on a pipe; it is cleared once the
    // node has proved to be a regular file.
    status_t status = OpenNode(folderFd, path, flags | O_NONBLOCK | O_NOCTTY, 0666);
    if (status != B_OK)
        return status;
    struct stat info;
    status = GetStat(&info);
    if (status == B_OK && !S_ISREG(info.st_mode))
        status = S_ISDIR(info.st_mode) ? B_IS_A_DIRECTORY : B_NOT_ALLOWED;
    // The flags are read back and only O_NONBLOCK is taken out, so O_APPEND from B_OPEN_AT_END
    // survives.
    if (status == B_OK && fcntl(Descriptor(), F_SETFL, fcntl(Descriptor(), F_GETFL) & ~O_NONBLOCK) != 0)
        status = status_from_errno(errno);
    if (status != B_OK) {
        // The open itself succeeded, so the node has to be given up before the refusal is
        // recorded.
        Unset();
        return SetStatus(status);
    }
    // Set last, so that fMode describes only a file that passed the checks above.
    fMode = openMode;
    return B_OK;
}

bool BFile::IsReadable() const
{
    // The access mode is one value under the mask, so it is compared whole. InitCheck() is needed
    // as well, because fMode is 0 while no file is open.
    uint32 access = fMode & B_ACCESS_MODE_MASK;
    return InitCheck() == B_OK && (access == B_READ_ONLY || access == B_READ_WRITE);
}

bool BFile::IsWritable() const
{
    uint32 access = fMode & B_ACCESS_MODE_MASK;
    return InitCheck() == B_OK && (access == B_WRITE_ONLY || access == B_READ_WRITE);
}

ssize_t BFile::Read(void* buffer, size_t size)
{
    if (InitCheck() != B_OK)
        return InitCheck();
    return Retry([&] { return read(Descriptor(), buffer, size); });
}

ssize_t BFile::Write(const void* buffer, size_t size)
{
    if (InitCheck() != B_OK)
        return InitCheck();
    return Retry([&] { return write(Descriptor(), buffer, size); });
}

ssize_t BFile::ReadAt(off_t position, void* buffer, size_t size)
{
    if (InitCheck() != B_OK)
        return InitCheck();
    if (position < 0)
        return B_BAD_VALUE;
    return Retry([&] { return pread(Descriptor(), buffer, size, position); });
}

ssize_t BFile::WriteAt(off_t position, const void* buffer, size_t size)
{
    if (InitCheck() != B_OK)
        return InitCheck();
    if (position < 0)
        return B_BAD_VALUE;
    return Retry([&] { return pwrite(Descriptor(), buffer, size, position); });
}

off_t BFile::Seek(off_t position, uint32 seekMode)
{
    if (InitCheck() != B_OK)
        return InitCheck();
    // seekMode goes to lseek as it is, so it must be a SEEK_ value. A position past the end is
    // accepted and does not change the file's size.
    off_t result = lseek(Descriptor(), position, int(seekMode));
    return result < 0 ? off_t(status_from_errno(errno)) : result;
}

off_t BFile::Position() const
{
    if (InitCheck() != B_OK)
        return InitCheck();
    // Moving by 0 from the current position reports it without changing it.
    off_t result = lseek(Descriptor(), 0, SEEK_CUR);
    return result < 0 ? off_t(status_from_errno(errno)) : result;
}

status_t BFile::SetSize(off_t size)
{
    if (InitCheck() != B_OK)
        return InitCheck();
    if (size < 0)
        return B_BAD_VALUE;
    // Growing the file fills the new part with zeros. The stream position stays put, so after
    // shrinking it may lie past the end.
    if (ftruncate(Descriptor(), size) != 0)
        return status_from_errno(errno);
    return B_OK;
}

status_t BFile::GetSize(off_t* size) const
{
    if (size == nullptr)
        return B_BAD_VALUE;
    struct stat info;
    status_t status = GetStat(&info);
    // On failure *size keeps its old value.
    if (status == B_OK)
        *size = info.st_size;
    return status;
}
