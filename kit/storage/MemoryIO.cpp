/*
 * Reads and writes a caller's buffer in place, without allocating or freeing it. fLength marks the
 * end of the data and fBufferSize the end of the memory: reads are bounded by the first, and
 * writes may raise it up to the second. Both constructors start with the two equal, so they differ
 * only after SetSize has shrunk the stream.
 */
#include "MemoryIO.h"

#include <string.h>

#include "IOHelpers.h"

BMemoryIO::BMemoryIO(void* data, size_t length)
    : fData(static_cast<uint8*>(data))
    , fLength(length)
    , fBufferSize(length)
    , fReadOnly(false)
{
}

// The const is cast away so that both constructors can share fData; fReadOnly then makes WriteAt
// and SetSize refuse before they touch the bytes.
BMemoryIO::BMemoryIO(const void* data, size_t length)
    : fData(static_cast<uint8*>(const_cast<void*>(data)))
    , fLength(length)
    , fBufferSize(length)
    , fReadOnly(true)
{
}

ssize_t BMemoryIO::ReadAt(off_t position, void* buffer, size_t size)
{
    return kit::ReadFromMemory(fData, fLength, position, buffer, size);
}

ssize_t BMemoryIO::WriteAt(off_t position, const void* buffer, size_t size)
{
    if (fReadOnly)
        return B_NOT_ALLOWED;
    if (position < 0 || buffer == nullptr)
        return B_BAD_VALUE;
    // At or past the buffer's end nothing is written and the result is 0, not an error. Below it,
    // room is at least 1: a 16-byte buffer takes 4 of 10 bytes offered at position 12.
    if (uint64(position) >= fBufferSize)
        return 0;
    size_t room = fBufferSize - size_t(position);
    size_t count = size < room ? size : room;
    if (size_t(position) > fLength)
        memset(fData + fLength, 0, size_t(position) - fLength);
    memcpy(fData + position, buffer, count);
    if (size_t(position) + count > fLength)
        fLength = size_t(position) + count;
    return ssize_t(count);
}

off_t BMemoryIO::Seek(off_t position, uint32 seekMode)
{
    off_t target = kit::SeekTarget(fPosition, off_t(fLength), position, seekMode);
    if (target >= 0)
        fPosition = target;
    return target;
}

off_t BMemoryIO::Position() const
{
    return fPosition;
}

status_t BMemoryIO::SetSize(off_t size)
{
    if (fReadOnly)
        return B_NOT_ALLOWED;
    if (size < 0 || uint64(size) > fBufferSize)
        return B_BAD_VALUE;
    // Clears what an earlier shrink left behind, so that old bytes do not reappear.
    if (size_t(size) > fLength)
        memset(fData + fLength, 0, size_t(size) - fLength);
    fLength = size_t(size);
    return B_OK;
}

status_t BMemoryIO::GetSize(off_t* size) const
{
    if (size == nullptr)
        return B_BAD_VALUE;
    *size = off_t(fLength);
    return B_OK;
}
