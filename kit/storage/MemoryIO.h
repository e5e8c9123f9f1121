// A stream over a fixed buffer that belongs to the caller. Built from a const buffer it
// is read-only; writes never go past the end of the buffer.
#pragma once

#include <PositionIO.h>

class BMemoryIO : public BPositionIO
{
public:
    BMemoryIO(void* data, size_t length);
    BMemoryIO(const void* data, size_t length);

    ssize_t ReadAt(off_t position, void* buffer, size_t size) override;
    ssize_t WriteAt(off_t position, const void* buffer, size_t size) override;
    off_t Seek(off_t position, uint32 seekMode) override;
    off_t Position() const override;
    // The length can shrink, and grow again up to the buffer's size.
    status_t SetSize(off_t size) override;
    status_t GetSize(off_t* size) const override;

private:
    uint8* fData;
    size_t fLength;
    size_t fBufferSize;
    bool fReadOnly;
    off_t fPosition = 0;
};
