// A picture in the baseline layout, held in memory: rows of 4-byte pixels (blue, green,
// red, alpha), top to bottom, 4 * width bytes a row. Readers decode into it and writers
// encode from it; it reads and writes the baseline bitmap stream of TranslatorFormats.h.
#pragma once

#include <PositionIO.h>
#include <SupportDefs.h>
#include <TranslatorFormats.h>

#include <memory>

namespace kit {

// The color_space values of the stream's colors field.
const uint32 kColorSpaceRGB32 = 0x0008;
const uint32 kColorSpaceRGBA32 = 0x2008;

class BaselineImage
{
public:
    BaselineImage() = default;

    // Takes zeroed pixel memory for the size. B_ILLEGAL_DATA for an empty picture or one
    // beyond the limits of ImageLimits.h, B_NO_MEMORY when the memory can't be had.
    status_t Allocate(uint32 width, uint32 height, bool hasAlpha);

    uint32 Width() const { return fWidth; }
    uint32 Height() const { return fHeight; }
    // Whether the alpha bytes mean anything; without alpha every pixel is opaque.
    bool HasAlpha() const { return fHasAlpha; }
    void SetHasAlpha(bool hasAlpha) { fHasAlpha = hasAlpha; }
    size_t BytesPerRow() const { return size_t(fWidth) * 4; }
    uint8* Row(uint32 y) { return fPixels.get() + BytesPerRow() * y; }
    const uint8* Row(uint32 y) const { return fPixels.get() + BytesPerRow() * y; }

    // Reads one baseline stream from source's position, which ends up after it.
    // B_NO_TRANSLATOR when the header is not a baseline header, B_ILLEGAL_DATA when it
    // is inconsistent, beyond the limits, or the rows are cut short.
    status_t Read(BPositionIO* source);
    // Writes the picture as a baseline stream at the destination's position.
    status_t Write(BPositionIO* destination) const;

    // Decodes and checks a 32-byte baseline header; width and height of the picture it
    // announces go to the out values.
    static status_t ParseHeader(
        const uint8* bytes, TranslatorBitmap* outHeader, uint32* outWidth, uint32* outHeight);
    // Encodes a header for a tightly packed picture with bounds (0, 0, width - 1, height - 1).
    static void MakeHeader(uint32 width, uint32 height, uint32 rowBytes, uint32 colors, uint8* outBytes);

private:
    struct FreeDeleter
    {
        void operator()(uint8* pixels) const;
    };

    std::unique_ptr<uint8[], FreeDeleter> fPixels;
    uint32 fWidth = 0;
    uint32 fHeight = 0;
    bool fHasAlpha = false;
};

} // namespace kit
