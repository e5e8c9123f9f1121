// A stream of bytes with a position that can be moved: the common ground of files,
// memory buffers and the translators' streams. Read and Write work at the current
// position and move it; ReadAt and WriteAt leave it alone.
#pragma once

#include <DataIO.h>

#include <sys/types.h>

class BPositionIO : public BDataIO
{
public:
    ssize_t Read(void* buffer, size_t size) override;
    ssize_t Write(const void* buffer, size_t size) override;

    virtual ssize_t ReadAt(off_t position, void* buffer, size_t size) = 0;
    virtual ssize_t WriteAt(off_t position, const void* buffer, size_t size) = 0;

    // seekMode is SEEK_SET, SEEK_CUR or SEEK_END. Returns the new position, or a
    // negative error code (B_BAD_VALUE for a position before the start).
    virtual off_t Seek(off_t position, uint32 seekMode) = 0;
    virtual off_t Position() const = 0;

    // The base class cannot resize (B_NOT_SUPPORTED); GetSize finds the end by seeking.
    virtual status_t SetSize(off_t size);
    virtual status_t GetSize(off_t* size) const;

    status_t ReadAtExactly(off_t position, void* buffer, size_t size, size_t* outBytesRead = nullptr);
    status_t WriteAtExactly(
        off_t position, const void* buffer, size_t size, size_t* outBytesWritten = nullptr);
};
