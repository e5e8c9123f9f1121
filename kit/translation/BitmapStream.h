// A stream that presents a bitmap in the baseline bitmap format of TranslatorFormats.h:
// the 32-byte header, then the bitmap's rows. Made from a bitmap, it is the source of a
// translation that writes a file. Made empty, it is the destination of a translation
// to the baseline format: once the header has been written the stream makes a bitmap of
// that size and colour space, and the rows written after it fill the bitmap.
//
// Ownership: the stream owns its bitmap until DetachBitmap() hands it back, and deletes
// a bitmap still attached when it is destroyed. A caller that lends its bitmap to a
// stream must therefore always take it back with DetachBitmap().
//
// The stream neither locks the bitmap nor lets its size change: whoever shares the
// bitmap with a drawing thread holds the bitmap's lock while the stream is used.
#pragma once

#include <PositionIO.h>
#include <TranslatorFormats.h>

class BBitmap;

class BBitmapStream : public BPositionIO
{
public:
    BBitmapStream(BBitmap* bitmap = nullptr);
    ~BBitmapStream() override;

    ssize_t ReadAt(off_t position, void* buffer, size_t size) override;
    // Writes to the header must describe a picture within the translators' limits and,
    // once the bitmap exists, leave the header as it is (B_NOT_ALLOWED otherwise);
    // writes to the rows must lie within them (B_BAD_VALUE otherwise).
    ssize_t WriteAt(off_t position, const void* buffer, size_t size) override;
    off_t Seek(off_t position, uint32 seekMode) override;
    off_t Position() const override;
    // The size is the header's and the rows': it can't be set (B_NOT_SUPPORTED).
    status_t SetSize(off_t size) override;
    status_t GetSize(off_t* size) const override;

    // Hands the bitmap to the caller and forgets it. B_BAD_VALUE for a nullptr outBitmap,
    // B_ERROR when there is no bitmap.
    status_t DetachBitmap(BBitmap** outBitmap);

private:
    status_t MakeBitmap();
    ssize_t WriteHeader(off_t position, const uint8* bytes, size_t size);
    off_t Size() const;

    BBitmap* fBitmap;
    uint8 fHeader[B_TRANSLATOR_BITMAP_HEADER_SIZE];
    uint32 fHeaderWritten; // one bit for each header byte written into an empty stream
    uint32 fRowBytes; // the length of a row in the stream
    uint32 fDataSize;
    off_t fPosition;
};
