/*
 * Keeps a picture in one block of memory and converts it from and to a big-endian header followed
 * by rows. Read() has ParseHeader() check the header before Allocate() takes memory by its
 * numbers, then fills the rows one at a time. Write() goes the other way with MakeHeader() and
 * sends the pixels in one piece.
 */
#include "BaselineImage.h"

#include <Errors.h>

#include <math.h>
#include <stdio.h>
#include <stdlib.h>

#include "Bytes.h"
#include "ImageLimits.h"

namespace kit {

void BaselineImage::FreeDeleter::operator()(uint8* pixels) const
{
    // The pixels come from calloc(), so delete[] would be the wrong way to release them.
    free(pixels);
}

status_t BaselineImage::Allocate(uint32 width, uint32 height, bool hasAlpha)
{
    if (!ImageSizeAllowed(width, height))
        return B_ILLEGAL_DATA;
    // calloc leaves untouched pages to the system until a row is written.
    uint8* pixels = static_cast<uint8*>(calloc(size_t(width) * height, 4));
    if (pixels == nullptr)
        return B_NO_MEMORY;
    // The old pixels go only now, so a failed call leaves the previous picture and its size as
    // they were.
    fPixels.reset(pixels);
    fWidth = width;
    fHeight = height;
    fHasAlpha = hasAlpha;
    return B_OK;
}

status_t BaselineImage::ParseHeader(
    const uint8* bytes, TranslatorBitmap* outHeader, uint32* outWidth, uint32* outHeight)
{
    TranslatorBitmap header;
    header.magic = ReadBE32(bytes);
    // A wrong magic number means another format, hence its own error; the checks after it report a
    // damaged baseline header.
    if (header.magic != B_TRANSLATOR_BITMAP)
        return B_NO_TRANSLATOR;
    header.left = ReadBEFloat(bytes + 4);
    header.top = ReadBEFloat(bytes + 8);
    header.right = ReadBEFloat(bytes + 12);
    header.bottom = ReadBEFloat(bytes + 16);
    header.rowBytes = ReadBE32(bytes + 20);
    header.colors = ReadBE32(bytes + 24);
    header.dataSize = ReadBE32(bytes + 28);
    // Edges must be finite whole numbers before they are turned into integers, since converting a
    // NaN or an infinity is undefined. Up to 1e7 a float still holds every whole number exactly.
    for (float edge : {header.left, header.top, header.right, header.bottom}) {
        if (!isfinite(edge) || floorf(edge) != edge || fabsf(edge) > 1e7f)
            return B_ILLEGAL_DATA;
    }
    if (header.right < header.left || header.bottom < header.top)
        return B_ILLEGAL_DATA;
    // The right and bottom edges are part of the picture: left 0 and right 639 make 640 columns.
    uint64 width = uint64(header.right - header.left) + 1;
    uint64 height = uint64(header.bottom - header.top) + 1;
    if (!ImageSizeAllowed(width, height))
        return B_ILLEGAL_DATA;
    if (header.colors != kColorSpaceRGB32 && header.colors != kColorSpaceRGBA32)
        return B_ILLEGAL_DATA;
    // Rows may carry padding but not fall short: 10 pixels need at least 40 bytes, and with 48
    // bytes a row and 5 rows dataSize must be 240. The product is taken in 64 bits so that it
    // can't wrap round to a matching value.
    if (header.rowBytes < width * 4 || uint64(header.rowBytes) * height != header.dataSize)
        return B_ILLEGAL_DATA;
    if (outHeader != nullptr)
        *outHeader = header;
    if (outWidth != nullptr)
        *outWidth = uint32(width);
    if (outHeight != nullptr)
        *outHeight = uint32(height);
    return B_OK;
}

void BaselineImage::MakeHeader(uint32 width, uint32 height, uint32 rowBytes, uint32 colors, uint8* outBytes)
{
    WriteBE32(outBytes, B_TRANSLATOR_BITMAP);
    WriteBEFloat(outBytes + 4, 0);
    WriteBEFloat(outBytes + 8, 0);
    WriteBEFloat(outBytes + 12, float(width) - 1);
    WriteBEFloat(outBytes + 16, float(height) - 1);
    WriteBE32(outBytes + 20, rowBytes);
    WriteBE32(outBytes + 24, colors);
    WriteBE32(outBytes + 28, rowBytes * height);
}

status_t BaselineImage::Read(BPositionIO* source)
{
    off_t start = source->Position();
    // A negative position is itself the error code.
    if (start < 0)
        return status_t(start);
    uint8 bytes[B_TRANSLATOR_BITMAP_HEADER_SIZE];
    // A source too short for a header counts as another format, not as damaged data.
    if (source->ReadAtExactly(start, bytes, sizeof(bytes)) != B_OK)
        return B_NO_TRANSLATOR;
    TranslatorBitmap header;
    uint32 width, height;
    status_t status = ParseHeader(bytes, &header, &width, &height);
    if (status != B_OK)
        return status;
    // From here on the old picture is replaced; if a row fails later, the new size stays and the
    // rows not yet read are zero.
    status = Allocate(width, height, header.colors == kColorSpaceRGBA32);
    if (status != B_OK)
        return status;
    off_t rows = start + off_t(sizeof(bytes));
    for (uint32 y = 0; y < height; y++) {
        // Steps by the stream's row length but takes only the pixels, which skips padding: with 48
        // bytes a row, row 2 starts 96 bytes after the header.
        status = source->ReadAtExactly(rows + off_t(y) * header.rowBytes, Row(y), BytesPerRow());
        if (status != B_OK)
            return status == B_PARTIAL_READ ? B_ILLEGAL_DATA : status;
    }
    // The rows were read by position, so the cursor is moved explicitly, past the last row's
    // padding too.
    source->Seek(rows + off_t(header.dataSize), SEEK_SET);
    return B_OK;
}

status_t BaselineImage::Write(BPositionIO* destination) const
{
    uint8 bytes[B_TRANSLATOR_BITMAP_HEADER_SIZE];
    MakeHeader(
        fWidth, fHeight, uint32(BytesPerRow()), fHasAlpha ? kColorSpaceRGBA32 : kColorSpaceRGB32, bytes);
    status_t status = destination->WriteExactly(bytes, sizeof(bytes));
    if (status != B_OK)
        return status;
    // Rows in memory have no padding, so one write covers them all and agrees with the row length
    // in the header.
    return destination->WriteExactly(fPixels.get(), BytesPerRow() * fHeight);
}

} // namespace kit
