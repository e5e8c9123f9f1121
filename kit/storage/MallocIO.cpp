/*
 * Keeps a byte stream in one heap block. WriteAt and SetSize first have Reserve make the block
 * large enough, then zero any gap and move fLength. fLength never exceeds fAllocated, and the
 * bytes between the two carry no meaning. Reads and seeks are given fLength as the end of the
 * data.
 */
#include "MallocIO.h"

#include <limits.h>
#include <stdlib.h>
#include <string.h>

#include "IOHelpers.h"

namespace {

// No memory stream grows beyond this, whatever position it is written at.
const size_t kMaxLength = size_t(1) << 34;

} // namespace

BMallocIO::BMallocIO() = default;

BMallocIO::~BMallocIO()
{
    free(fData);
}

ssize_t BMallocIO::ReadAt(off_t position, void* buffer, size_t size)
{
    return kit::ReadFromMemory(fData, fLength, position, buffer, size);
}

ssize_t BMallocIO::WriteAt(off_t position, const void* buffer, size_t size)
{
    if (position < 0 || buffer == nullptr || size > size_t(SSIZE_MAX))
        return B_BAD_VALUE;
    size_t end;
    if (__builtin_add_overflow(size_t(position), size, &end))
        return B_BAD_VALUE;
    // Reserve comes before any change, so a failure leaves data and length as they were. It may
    // move the block, so fData is used only afterwards. With length 10, four bytes written at 20
    // zero bytes 10 to 19 and make the length 24.
    status_t status = Reserve(end);
    if (status != B_OK)
        return status;
    // A write past the end leaves zeros in the gap, as a file would.
    if (size_t(position) > fLength)
        memset(fData + fLength, 0, size_t(position) - fLength);
    memcpy(fData + position, buffer, size);
    if (end > fLength)
        fLength = end;
    return ssize_t(size);
}

off_t BMallocIO::Seek(off_t position, uint32 seekMode)
{
    off_t target = kit::SeekTarget(fPosition, off_t(fLength), position, seekMode);
    if (target >= 0)
        fPosition = target;
    return target;
}

off_t BMallocIO::Position() const
{
    return fPosition;
}

status_t BMallocIO::SetSize(off_t size)
{
    if (size < 0)
        return B_BAD_VALUE;
    status_t status = Reserve(size_t(size));
    if (status != B_OK)
        return status;
    // Shrinking leaves the old bytes in the block, so growing again has to clear them.
    if (size_t(size) > fLength)
        memset(fData + fLength, 0, size_t(size) - fLength);
    fLength = size_t(size);
    return B_OK;
}

status_t BMallocIO::GetSize(off_t* size) const
{
    if (size == nullptr)
        return B_BAD_VALUE;
    *size = off_t(fLength);
    return B_OK;
}

void BMallocIO::SetBlockSize(size_t blockSize)
{
    // Reserve divides by the block size, so zero is turned into 1.
    fBlockSize = blockSize > 0 ? blockSize : 1;
}

status_t BMallocIO::Reserve(size_t length)
{
    if (length <= fAllocated)
        return B_OK;
    if (length > kMaxLength)
        return B_NO_MEMORY;
    size_t rounded;
    if (__builtin_add_overflow(length, fBlockSize - 1, &rounded))
        return B_NO_MEMORY;
    // Rounds up to a whole block: 300 with blocks of 256 gives 555, less 43, so 512.
    rounded -= rounded % fBlockSize;
    // Grow geometrically so that a stream written in small pieces is copied a few times only.
    size_t grown = fAllocated + fAllocated / 2;
    if (grown > rounded)
        rounded = grown;
    // The result goes to a local first: when realloc fails, the old block is still valid and fData
    // still owns it.
    uint8* data = static_cast<uint8*>(realloc(fData, rounded));
    if (data == nullptr)
        return B_NO_MEMORY;
    fData = data;
    fAllocated = rounded;
    return B_OK;
}
