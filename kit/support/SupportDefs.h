// The kit's basic integer types, time and thread types, and the helpers every other header uses.
#pragma once

#include <cstddef>
#include <cstdint>
#include <sys/types.h>

typedef int8_t int8;
typedef int16_t int16;
typedef int32_t int32;
typedef int64_t int64;
typedef uint8_t uint8;
typedef uint16_t uint16;
typedef uint32_t uint32;
typedef uint64_t uint64;

// A result code: B_OK (0) on success, a negative code from Errors.h on failure.
typedef int32 status_t;
// Microseconds; system_time() counts them from an arbitrary fixed point.
typedef int64 bigtime_t;
// A thread's identity: > 0 for a real thread, a negative code on failure.
typedef int32 thread_id;
// The four-character code of a data type (TypeConstants.h).
typedef uint32 type_code;

// ssize_t comes from <sys/types.h>.

#include <Errors.h>

template<typename T> constexpr T min_c(T a, T b)
{
    return a < b ? a : b;
}
template<typename T> constexpr T max_c(T a, T b)
{
    return a > b ? a : b;
}
