// A cursor over an encoded file held in memory, handed to the codec libraries' read
// callbacks. It is plain data so that it may live in frames that a codec's error
// handling leaves by longjmp.
#pragma once

#include <SupportDefs.h>

#include <string.h>

namespace kit {

struct MemoryReader
{
    const uint8* data;
    size_t size;
    size_t position;

    // Copies up to count bytes; returns how many there were.
    size_t Read(void* buffer, size_t count)
    {
        size_t available = size - position;
        if (count > available)
            count = available;
        memcpy(buffer, data + position, count);
        position += count;
        return count;
    }
};

} // namespace kit
