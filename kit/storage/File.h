// A regular file opened for reading and/or writing, used as a positioned stream.
// Folders, devices, pipes and sockets are refused (B_IS_A_DIRECTORY, B_NOT_ALLOWED),
// so reading a file can neither block nor run on without end.
#pragma once

#include <Node.h>
#include <PositionIO.h>
#include <StorageDefs.h>

class BFile : public BNode, public BPositionIO
{
public:
    BFile();
    BFile(const entry_ref* ref, uint32 openMode);
    BFile(const BEntry* entry, uint32 openMode);
    BFile(const char* path, uint32 openMode);
    BFile(const BDirectory* dir, const char* path, uint32 openMode);
    ~BFile() override;

    // openMode is one of B_READ_ONLY, B_WRITE_ONLY, B_READ_WRITE, with any of
    // B_CREATE_FILE, B_FAIL_IF_EXISTS, B_ERASE_FILE, B_OPEN_AT_END. New files get the
    // permissions 0666 less the process's umask.
    status_t SetTo(const entry_ref* ref, uint32 openMode);
    status_t SetTo(const BEntry* entry, uint32 openMode);
    status_t SetTo(const char* path, uint32 openMode);
    status_t SetTo(const BDirectory* dir, const char* path, uint32 openMode);
    void Unset() override;

    bool IsReadable() const;
    bool IsWritable() const;

    ssize_t Read(void* buffer, size_t size) override;
    ssize_t Write(const void* buffer, size_t size) override;
    ssize_t ReadAt(off_t position, void* buffer, size_t size) override;
    ssize_t WriteAt(off_t position, const void* buffer, size_t size) override;
    off_t Seek(off_t position, uint32 seekMode) override;
    off_t Position() const override;
    status_t SetSize(off_t size) override;
    status_t GetSize(off_t* size) const override;

protected:
    // Opens path relative to folderFd (or AT_FDCWD) with a BFile open mode.
    status_t OpenFile(int folderFd, const char* path, uint32 openMode);

private:
    uint32 fMode;
};
