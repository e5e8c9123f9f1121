// Helpers shared by the storage kit's streams (and the translation kit's bitmap stream).
#pragma once

#include <Errors.h>
#include <SupportDefs.h>

#include <stdio.h>
#include <string.h>
#include <sys/types.h>

namespace kit {

// The loop behind the "Exactly" calls of BDataIO and BPositionIO: call a partial
// transfer until all bytes have moved, an error comes, or the stream stops short.

// step(done) moves bytes starting at offset done and returns how many it moved
// (0 when the stream can give or take no more) or a negative error code.
template<typename Step> status_t TransferLoop(size_t size, status_t shortStatus, size_t* outDone, Step step)
{
    size_t done = 0;
    status_t status = B_OK;
    while (done < size) {
        ssize_t result = step(done);
        if (result <= 0) {
            status = result < 0 ? status_t(result) : shortStatus;
            break;
        }
        done += size_t(result);
    }
    if (outDone != nullptr)
        *outDone = done;
    return status;
}

// The position a Seek of a memory stream lands on, or B_BAD_VALUE for an unknown mode,
// an overflow or a position before the start. Positions past the end are allowed.
inline off_t SeekTarget(off_t current, off_t end, off_t position, uint32 seekMode)
{
    off_t base;
    switch (seekMode) {
    case SEEK_SET:
        base = 0;
        break;
    case SEEK_CUR:
        base = current;
        break;
    case SEEK_END:
        base = end;
        break;
    default:
        return B_BAD_VALUE;
    }
    off_t target;
    if (__builtin_add_overflow(base, position, &target) || target < 0)
        return B_BAD_VALUE;
    return target;
}

// ReadAt of a stream whose bytes lie in memory: copies what there is from position on.
inline ssize_t ReadFromMemory(const uint8* data, size_t length, off_t position, void* buffer, size_t size)
{
    if (position < 0 || buffer == nullptr)
        return B_BAD_VALUE;
    if (uint64(position) >= length)
        return 0;
    size_t available = length - size_t(position);
    size_t count = size < available ? size : available;
    memcpy(buffer, data + position, count);
    return ssize_t(count);
}

} // namespace kit
