// Reading and writing integers of fixed byte order in byte buffers, for the headers of
// the file formats.
#pragma once

#include <SupportDefs.h>

#include <string.h>

namespace kit {

inline uint16 ReadLE16(const uint8* p)
{
    // The bytes promote to int and the largest result, 0xFFFF, fits; 34 12 reads as 0x1234.
    return uint16(p[0] | (p[1] << 8));
}

inline uint32 ReadLE32(const uint8* p)
{
    // Each byte is widened before its shift: as a promoted int, a top byte of 0x80 or more would
    // be shifted into the sign bit.
    return uint32(p[0]) | (uint32(p[1]) << 8) | (uint32(p[2]) << 16) | (uint32(p[3]) << 24);
}

inline uint16 ReadBE16(const uint8* p)
{
    return uint16((p[0] << 8) | p[1]);
}

inline uint32 ReadBE32(const uint8* p)
{
    return (uint32(p[0]) << 24) | (uint32(p[1]) << 16) | (uint32(p[2]) << 8) | uint32(p[3]);
}

inline void WriteLE16(uint8* p, uint16 value)
{
    p[0] = uint8(value);
    p[1] = uint8(value >> 8);
}

inline void WriteLE32(uint8* p, uint32 value)
{
    // 0x12345678 is stored as 78 56 34 12.
    for (int i = 0; i < 4; i++)
        p[i] = uint8(value >> (8 * i));
}

inline void WriteBE32(uint8* p, uint32 value)
{
    // The shifts run 24, 16, 8, 0, so the most significant byte goes first.
    for (int i = 0; i < 4; i++)
        p[i] = uint8(value >> (24 - 8 * i));
}

inline float ReadBEFloat(const uint8* p)
{
    uint32 bits = ReadBE32(p);
    float value;
    // Copying the bits keeps within the aliasing rules that a pointer cast would break; 3F 80 00
    // 00 reads as 1.0.
    memcpy(&value, &bits, sizeof(value));
    return value;
}

inline void WriteBEFloat(uint8* p, float value)
{
    uint32 bits;
    memcpy(&bits, &value, sizeof(bits));
    WriteBE32(p, bits);
}

} // namespace kit
