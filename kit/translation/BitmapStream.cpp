/*
 * Maps stream positions onto two places: the first 32 bytes to fHeader, the rest to the bitmap's
 * bits. A stream made from a bitmap has its header from the start. An empty one gathers header
 * bytes in WriteHeader(), and when the last of them arrives MakeBitmap() creates the bitmap, so
 * the header must be complete before rows can be written. ReadAt() and WriteAt() work at the
 * position they are given and leave fPosition alone, which Seek() moves.
 */
#include "BitmapStream.h"

#include <Bitmap.h>
#include <Errors.h>

#include <stdio.h>
#include <string.h>

#include "BaselineImage.h"
#include "IOHelpers.h"

namespace {

// One bit for each of the 32 header bytes, all set.
const uint32 kWholeHeader = 0xffffffff;

// MakeBitmap() casts the header's colors field straight to color_space, which works only while
// both sets of values agree.
static_assert(kit::kColorSpaceRGB32 == B_RGB32 && kit::kColorSpaceRGBA32 == B_RGBA32,
    "the baseline stream names colour spaces by their color_space values");

} // namespace

BBitmapStream::BBitmapStream(BBitmap* bitmap)
    : fBitmap(nullptr)
    , fHeader()
    , fHeaderWritten(0)
    , fRowBytes(0)
    , fDataSize(0)
    , fPosition(0)
{
    // The stream stays empty and does not take ownership of an invalid bitmap, which remains the
    // caller's.
    if (bitmap == nullptr || !bitmap->IsValid())
        return;
    // IntegerWidth() is the distance between the edges, one less than the number of columns.
    uint32 width = uint32(bitmap->Bounds().IntegerWidth()) + 1;
    uint32 height = uint32(bitmap->Bounds().IntegerHeight()) + 1;
    fBitmap = bitmap;
    fRowBytes = uint32(bitmap->BytesPerRow());
    fDataSize = fRowBytes * height;
    kit::BaselineImage::MakeHeader(width, height, fRowBytes, uint32(bitmap->ColorSpace()), fHeader);
    fHeaderWritten = kWholeHeader;
}

BBitmapStream::~BBitmapStream()
{
    delete fBitmap;
}

off_t BBitmapStream::Size() const
{
    if (fBitmap != nullptr)
        return off_t(sizeof(fHeader)) + fDataSize;
    // An empty stream is as long as the header bytes written so far reach.
    off_t size = 0;
    // The highest byte written decides, gaps included: with only bytes 0 to 3 and 8 to 11 written,
    // the size is 12.
    for (size_t i = 0; i < sizeof(fHeader); i++) {
        if (fHeaderWritten & (1u << i))
            size = off_t(i) + 1;
    }
    return size;
}

ssize_t BBitmapStream::ReadAt(off_t position, void* buffer, size_t size)
{
    if (position < 0 || buffer == nullptr)
        return B_BAD_VALUE;
    off_t end = Size();
    if (position >= end)
        return 0;
    size_t count = size_t(min_c<off_t>(off_t(size), end - position));
    uint8* out = static_cast<uint8*>(buffer);
    size_t done = 0;
    if (position < off_t(sizeof(fHeader))) {
        // A read across the boundary is split: 10 bytes from position 28 take 4 from the header
        // and 6 from the start of the rows.
        done = min_c(count, sizeof(fHeader) - size_t(position));
        memcpy(out, fHeader + position, done);
    }
    // Without a bitmap Size() ends within the header, so `done` already equals `count` and the
    // null fBitmap is not touched.
    if (done < count) {
        size_t offset = size_t(position) + done - sizeof(fHeader);
        memcpy(out + done, static_cast<const uint8*>(fBitmap->Bits()) + offset, count - done);
    }
    return ssize_t(count);
}

ssize_t BBitmapStream::WriteHeader(off_t position, const uint8* bytes, size_t size)
{
    // Writing the same bytes again is accepted, so a writer may repeat the header, but the
    // bitmap's size and colour space can't change under it.
    if (fHeaderWritten == kWholeHeader)
        return memcmp(fHeader + position, bytes, size) == 0 ? ssize_t(size) : ssize_t(B_NOT_ALLOWED);
    memcpy(fHeader + position, bytes, size);
    for (size_t i = 0; i < size; i++)
        fHeaderWritten |= 1u << (size_t(position) + i);
    if (fHeaderWritten != kWholeHeader)
        return ssize_t(size);
    // The write that completes the header makes the bitmap, so a header error is reported by that
    // write, whichever bytes it carried.
    status_t status = MakeBitmap();
    return status == B_OK ? ssize_t(size) : ssize_t(status);
}

status_t BBitmapStream::MakeBitmap()
{
    TranslatorBitmap header;
    uint32 width, height;
    status_t status = kit::BaselineImage::ParseHeader(fHeader, &header, &width, &height);
    if (status != B_OK) {
        // A header that can't be used may be written again from the start.
        fHeaderWritten = 0;
        return status == B_NO_TRANSLATOR ? B_BAD_VALUE : status;
    }
    // Only the size is taken over: the bitmap starts at (0, 0) even if the header's left and top
    // are elsewhere.
    BBitmap* bitmap
        = new BBitmap(BRect(0, 0, float(width) - 1, float(height) - 1), color_space(header.colors));
    if (!bitmap->IsValid()) {
        status = bitmap->InitCheck();
        delete bitmap;
        fHeaderWritten = 0;
        return status;
    }
    fBitmap = bitmap;
    // The stream's own row length is kept, as it may exceed the bitmap's and WriteAt() needs it to
    // find where each row starts.
    fRowBytes = header.rowBytes;
    fDataSize = header.dataSize;
    return B_OK;
}

ssize_t BBitmapStream::WriteAt(off_t position, const void* buffer, size_t size)
{
    if (position < 0 || buffer == nullptr)
        return B_BAD_VALUE;
    const uint8* bytes = static_cast<const uint8*>(buffer);
    size_t done = 0;
    if (position < off_t(sizeof(fHeader))) {
        size_t part = min_c(size, sizeof(fHeader) - size_t(position));
        ssize_t result = WriteHeader(position, bytes, part);
        if (result < 0)
            return result;
        // This part may have completed the header and made the bitmap, so a single call can carry
        // on into the rows.
        done = part;
    }
    if (done == size)
        return ssize_t(size);
    if (fBitmap == nullptr)
        return B_NO_INIT;
    uint64 offset = uint64(position) + done - sizeof(fHeader);
    // Checked before the copying starts, so a write that runs past the end changes no row, though
    // a header part in the same call has been taken.
    if (offset + (size - done) > fDataSize)
        return B_BAD_VALUE;
    // The stream's rows may be longer than the bitmap's; the extra bytes are dropped.
    uint8* bits = static_cast<uint8*>(fBitmap->Bits());
    uint32 bitmapRowBytes = uint32(fBitmap->BytesPerRow());
    // Each turn stays within one stream row. With 48-byte stream rows and 40-byte bitmap rows, 10
    // bytes at offset 44 first give 4 bytes of padding, which are dropped, then 6 bytes that go to
    // row 1, byte 40 of the bitmap.
    while (done < size) {
        uint64 row = offset / fRowBytes;
        uint32 column = uint32(offset % fRowBytes);
        size_t part = min_c<size_t>(size - done, fRowBytes - column);
        if (column < bitmapRowBytes)
            memcpy(bits + row * bitmapRowBytes + column, bytes + done,
                min_c<size_t>(part, bitmapRowBytes - column));
        done += part;
        offset += part;
    }
    return ssize_t(size);
}

off_t BBitmapStream::Seek(off_t position, uint32 seekMode)
{
    off_t target = kit::SeekTarget(fPosition, Size(), position, seekMode);
    // A negative target is an error code; it is returned and the position stays.
    if (target >= 0)
        fPosition = target;
    return target;
}

off_t BBitmapStream::Position() const
{
    return fPosition;
}

status_t BBitmapStream::SetSize(off_t)
{
    return B_NOT_SUPPORTED;
}

status_t BBitmapStream::GetSize(off_t* size) const
{
    if (size == nullptr)
        return B_BAD_VALUE;
    *size = Size();
    return B_OK;
}

status_t BBitmapStream::DetachBitmap(BBitmap** outBitmap)
{
    if (outBitmap == nullptr)
        return B_BAD_VALUE;
    if (fBitmap == nullptr)
        return B_ERROR;
    *outBitmap = fBitmap;
    // Clearing the pointer keeps the destructor from deleting a bitmap that now belongs to the
    // caller. The header stays complete, so the size drops to 32 bytes and writes to the rows give
    // B_NO_INIT.
    fBitmap = nullptr;
    return B_OK;
}
