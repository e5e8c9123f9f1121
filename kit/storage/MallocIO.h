// A stream over a memory buffer that grows as it is written, up to 16 GiB (writes and
// sizes beyond give B_NO_MEMORY). The buffer belongs to the stream; Buffer() lends it
// out until the next write or resize.
#pragma once

#include <PositionIO.h>

class BMallocIO : public BPositionIO
{
public:
    BMallocIO();
    ~BMallocIO() override;

    ssize_t ReadAt(off_t position, void* buffer, size_t size) override;
    ssize_t WriteAt(off_t position, const void* buffer, size_t size) override;
    off_t Seek(off_t position, uint32 seekMode) override;
    off_t Position() const override;
    status_t SetSize(off_t size) override;
    status_t GetSize(off_t* size) const override;

    // The buffer grows in multiples of the block size (256 bytes unless set).
    void SetBlockSize(size_t blockSize);
    const void* Buffer() const { return fData; }
    size_t BufferLength() const { return fLength; }

private:
    status_t Reserve(size_t length);

    uint8* fData = nullptr;
    size_t fAllocated = 0;
    size_t fLength = 0;
    size_t fBlockSize = 256;
    off_t fPosition = 0;
};
