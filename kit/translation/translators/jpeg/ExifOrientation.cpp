/*
 * Finds the orientation in an EXIF block by walking its first TIFF directory, checking each offset
 * against the size of the block before reading there, and answers kTopLeft when nothing usable is
 * found.
 */
#include "ExifOrientation.h"

#include <string.h>

namespace kit {

namespace {

    const uint16 kOrientationTag = 0x0112;
    const uint16 kShortType = 3;
    const size_t kEntrySize = 12;

} // namespace

Orientation ExifOrientation(const uint8* body, size_t length)
{
    // "Exif\0\0", then a TIFF header (byte order, 42, offset of the first directory) and
    // the directory: a count, then entries of tag, type, count and value.
    static const uint8 kSignature[] = {'E', 'x', 'i', 'f', 0, 0};
    if (length < sizeof(kSignature) + 8 || memcmp(body, kSignature, sizeof(kSignature)) != 0)
        return Orientation::kTopLeft;
    const uint8* tiff = body + sizeof(kSignature);
    size_t size = length - sizeof(kSignature);
    bool little = tiff[0] == 'I' && tiff[1] == 'I';
    if (!little && !(tiff[0] == 'M' && tiff[1] == 'M'))
        return Orientation::kTopLeft;
    auto read16 = [&](size_t at) {
        return little ? uint16(tiff[at] | tiff[at + 1] << 8) : uint16(tiff[at] << 8 | tiff[at + 1]);
    };
    auto read32 = [&](size_t at) {
        return uint32(
            little ? read16(at) | uint32(read16(at + 2)) << 16 : uint32(read16(at)) << 16 | read16(at + 2));
    };
    if (read16(2) != 42)
        return Orientation::kTopLeft;
    uint32 directory = read32(4);
    // At least 8 bytes follow the signature, so size - 2 cannot wrap, and the two bytes of the
    // count are inside.
    if (directory > size - 2)
        return Orientation::kTopLeft;
    uint32 count = read16(directory);
    for (uint32 i = 0; i < count; i++) {
        // With the directory at 8, the entries start at 10, 22, 34; one that would end past the
        // data stops the walk.
        size_t entry = size_t(directory) + 2 + i * kEntrySize;
        if (entry + kEntrySize > size)
            break;
        // A single short is stored in the first two bytes of the value field, in either byte
        // order.
        if (read16(entry) == kOrientationTag && read16(entry + 2) == kShortType && read32(entry + 4) == 1)
            return OrientationFromTag(read16(entry + 8));
    }
    return Orientation::kTopLeft;
}

} // namespace kit
