/*
 * Supplies the stream base class's defaults and builds both Exactly calls on the virtual Read and
 * Write, so a subclass gains them by overriding those two.
 */
#include "DataIO.h"

#include <Errors.h>

#include "IOHelpers.h"

BDataIO::~BDataIO() = default;

ssize_t BDataIO::Read(void*, size_t)
{
    return B_NOT_SUPPORTED;
}

ssize_t BDataIO::Write(const void*, size_t)
{
    return B_NOT_SUPPORTED;
}

status_t BDataIO::Flush()
{
    return B_OK;
}

status_t BDataIO::ReadExactly(void* buffer, size_t size, size_t* outBytesRead)
{
    uint8* bytes = static_cast<uint8*>(buffer);
    // done counts the bytes moved so far: after 3 of 10, the next step asks for 7 at bytes + 3.
    return kit::TransferLoop(
        size, B_PARTIAL_READ, outBytesRead, [&](size_t done) { return Read(bytes + done, size - done); });
}

status_t BDataIO::WriteExactly(const void* buffer, size_t size, size_t* outBytesWritten)
{
    const uint8* bytes = static_cast<const uint8*>(buffer);
    return kit::TransferLoop(size, B_PARTIAL_WRITE, outBytesWritten,
        [&](size_t done) { return Write(bytes + done, size - done); });
}
