// A stream of bytes read and written in order. Read and Write return the number of
// bytes moved (0 at the end of the data) or a negative error code.
#pragma once

#include <SupportDefs.h>

class BDataIO
{
public:
    BDataIO() = default;
    virtual ~BDataIO();
    BDataIO(const BDataIO&) = delete;
    BDataIO& operator=(const BDataIO&) = delete;

    // The base class supports neither: both return B_NOT_SUPPORTED.
    virtual ssize_t Read(void* buffer, size_t size);
    virtual ssize_t Write(const void* buffer, size_t size);
    virtual status_t Flush();

    // Move exactly size bytes or fail: a short read gives B_PARTIAL_READ, a short
    // write B_PARTIAL_WRITE. The count moved so far goes to the optional out value.
    status_t ReadExactly(void* buffer, size_t size, size_t* outBytesRead = nullptr);
    status_t WriteExactly(const void* buffer, size_t size, size_t* outBytesWritten = nullptr);
};
