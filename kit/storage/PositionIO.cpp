/*
 * Builds the calls that use the current position out of the subclass's ReadAt, WriteAt, Seek and
 * Position. Read and Write fetch the position, transfer there, then seek past what was moved. The
 * Exactly calls repeat positioned transfers through a shared loop and do not seek themselves.
 */
#include "PositionIO.h"

#include <Errors.h>

#include <stdio.h>

#include "IOHelpers.h"

ssize_t BPositionIO::Read(void* buffer, size_t size)
{
    off_t position = Position();
    // A negative position is an error code and is passed on as the result.
    if (position < 0)
        return ssize_t(position);
    ssize_t result = ReadAt(position, buffer, size);
    // Moves by the bytes actually read: 30 of 100 requested at position 50 lead to 80. An error or
    // 0 leaves the position alone.
    if (result > 0)
        Seek(position + result, SEEK_SET);
    return result;
}

ssize_t BPositionIO::Write(const void* buffer, size_t size)
{
    off_t position = Position();
    if (position < 0)
        return ssize_t(position);
    ssize_t result = WriteAt(position, buffer, size);
    if (result > 0)
        Seek(position + result, SEEK_SET);
    return result;
}

status_t BPositionIO::SetSize(off_t)
{
    return B_NOT_SUPPORTED;
}

status_t BPositionIO::GetSize(off_t* size) const
{
    if (size == nullptr)
        return B_BAD_VALUE;
    // Seeking is not const, but the position is put back before returning.
    BPositionIO* self = const_cast<BPositionIO*>(this);
    off_t here = Position();
    if (here < 0)
        return status_t(here);
    off_t end = self->Seek(0, SEEK_END);
    // Restores the position before end is checked, so it is put back even when seeking to the end
    // failed. Until then other users of the stream would see the moved position.
    self->Seek(here, SEEK_SET);
    if (end < 0)
        return status_t(end);
    *size = end;
    return B_OK;
}

status_t BPositionIO::ReadAtExactly(off_t position, void* buffer, size_t size, size_t* outBytesRead)
{
    uint8* bytes = static_cast<uint8*>(buffer);
    // The lambda asks for what is left after done bytes: with size 100 and done 40, it reads 60
    // bytes at position + 40 into bytes + 40.
    return kit::TransferLoop(size, B_PARTIAL_READ, outBytesRead,
        [&](size_t done) { return ReadAt(position + off_t(done), bytes + done, size - done); });
}

status_t BPositionIO::WriteAtExactly(off_t position, const void* buffer, size_t size, size_t* outBytesWritten)
{
    const uint8* bytes = static_cast<const uint8*>(buffer);
    return kit::TransferLoop(size, B_PARTIAL_WRITE, outBytesWritten,
        [&](size_t done) { return WriteAt(position + off_t(done), bytes + done, size - done); });
}
