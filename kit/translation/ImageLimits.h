// The largest pictures the translators accept. A file that claims more is refused as
// unreadable (B_ILLEGAL_DATA) before any pixel memory is taken, so no file can make a
// reader take more than about kMaxImageBytes for its pixels.
#pragma once

#include <SupportDefs.h>

namespace kit {

// Width and height, each, of a picture held in memory.
const uint32 kMaxImageSide = 16384;
// The pixels held in the baseline format (4 bytes a pixel): 64 Mi pixels, 8192 x 8192.
const uint64 kMaxImageBytes = uint64(256) << 20;
// Width and height, each, of a picture in a file. A picture larger than the held limits
// is read only when it is wanted at a reduced size (PictureBuilder), which needs memory
// for the reduced picture and a few rows only.
const uint32 kMaxSourceSide = 65535;
// An encoded file is read into memory whole; larger files are refused.
const uint64 kMaxEncodedBytes = uint64(256) << 20;

// Whether a picture of this size may be held.
inline bool ImageSizeAllowed(uint64 width, uint64 height)
{
    return width > 0 && height > 0 && width <= kMaxImageSide && height <= kMaxImageSide
        && width * height * 4 <= kMaxImageBytes;
}

} // namespace kit
