/*
 * Reads the six Netpbm kinds P1 to P6 into a PictureBuilder and writes images as P6. Decode takes
 * the kind from the second byte, reads the header numbers with a TextCursor, and then runs one
 * pixel loop for all kinds. Plain files keep drawing samples from the same cursor, while raw files
 * switch to a byte position that moves on by one row at a time. Samples are scaled to 8 bits and
 * stored blue first.
 */
#include "PPMTranslator.h"

#include <Errors.h>

#include <stdio.h>

#include <vector>

#include "ImageLimits.h"

namespace kit {

namespace {

    bool IsSpace(uint8 c)
    {
        return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
    }

    // Reads the text of a Netpbm file: numbers separated by white space and comments.
    class TextCursor
    {
    public:
        TextCursor(const uint8* data, size_t size, size_t position)
            : fData(data)
            , fSize(size)
            , fPosition(position)
        {
        }

        // A comment runs from # to the end of its line; the newline itself is then skipped as
        // white space. At the end of the data the cursor simply stops.
        void SkipSpace()
        {
            while (fPosition < fSize) {
                if (fData[fPosition] == '#') {
                    while (fPosition < fSize && fData[fPosition] != '\n')
                        fPosition++;
                } else if (IsSpace(fData[fPosition])) {
                    fPosition++;
                } else {
                    break;
                }
            }
        }
        // A decimal number up to limit; false when there is none or it is larger.
        bool Number(uint32 limit, uint32* out)
        {
            SkipSpace();
            // The limit is tested after each digit, so a long string of digits is refused early
            // and value cannot overflow. With no digits, *out becomes 0 and the result is false.
            uint64 value = 0;
            size_t start = fPosition;
            while (fPosition < fSize && fData[fPosition] >= '0' && fData[fPosition] <= '9') {
                value = value * 10 + (fData[fPosition++] - '0');
                if (value > limit)
                    return false;
            }
            *out = uint32(value);
            return fPosition > start;
        }
        // One bit of a plain PBM file, where digits need no space between them.
        bool Bit(uint32* out)
        {
            // Takes one digit only, so that "0110" gives four pixels. Number would read it as a
            // single value.
            SkipSpace();
            if (fPosition >= fSize || (fData[fPosition] != '0' && fData[fPosition] != '1'))
                return false;
            *out = uint32(fData[fPosition++] - '0');
            return true;
        }
        size_t Position() const { return fPosition; }

    private:
        const uint8* fData;
        size_t fSize;
        size_t fPosition;
    };

} // namespace

PPMTranslator::PPMTranslator()
    : ImageTranslator({B_PPM_FORMAT, "image/x-portable-pixmap", "PPM image", "PPM images",
        "Reads PBM, PGM and PPM images and writes PPM images.", 100, 0.5f, 0.6f})
{
}

bool PPMTranslator::Sniff(const uint8* head, size_t length) const
{
    // The white space after the digit is required, which keeps out text that merely starts with P
    // and a digit.
    return length >= 3 && head[0] == 'P' && head[1] >= '1' && head[1] <= '6' && IsSpace(head[2]);
}

status_t PPMTranslator::Decode(const uint8* data, size_t size, PictureBuilder* out)
{
    if (!Sniff(data, size))
        return B_NO_TRANSLATOR;
    // Kinds 1 to 3 are plain bitmap, grey and colour; 4 to 6 are the same in raw form.
    int kind = data[1] - '0';
    bool bitmap = kind == 1 || kind == 4;
    bool gray = kind == 2 || kind == 5;
    bool raw = kind >= 4;
    TextCursor text(data, size, 2);
    uint32 width = 0, height = 0, maxValue = 1;
    // Bitmaps have no maximum value in the header, so maxValue stays 1 for them. Zero is refused
    // because scale divides by it.
    if (!text.Number(kMaxSourceSide, &width) || !text.Number(kMaxSourceSide, &height)
        || (!bitmap && (!text.Number(65535, &maxValue) || maxValue == 0)))
        return B_ILLEGAL_DATA;
    status_t status = out->Begin(width, height, false);
    if (status != B_OK)
        return status;

    // Raw samples start after exactly one white-space character.
    size_t position = text.Position() + 1;
    // For raw files only: position - 1 is the separator, and the size test before it keeps that
    // read inside the data.
    if (raw && (position > size || !IsSpace(data[position - 1])))
        return B_ILLEGAL_DATA;
    uint32 channels = bitmap || gray ? 1 : 3;
    // Raw samples take two bytes once the maximum no longer fits in one.
    size_t sampleSize = maxValue > 255 ? 2 : 1;
    // Raw bitmap rows are padded to whole bytes: 10 pixels take (10 + 7) / 8 = 2 bytes.
    size_t rowSize = bitmap ? (size_t(width) + 7) / 8 : size_t(width) * channels * sampleSize;
    auto scale = [&](uint32 value) {
        if (value > maxValue)
            value = maxValue;
        // Rounds to nearest: with a maximum of 15, sample 7 gives (1785 + 7) / 15 = 119. The
        // largest product, 65535 * 255, still fits in 32 bits.
        return uint8((value * 255 + maxValue / 2) / maxValue);
    };

    for (uint32 y = 0; y < height; y++) {
        // Checking the whole row here lets the loop below index raw data without further tests.
        // Comparing position first keeps the subtraction from wrapping.
        if (raw && (position > size || size - position < rowSize))
            return B_ILLEGAL_DATA;
        uint8* pixel = out->Row(y);
        for (uint32 x = 0; x < width; x++, pixel += 4) {
            uint8 sample[3];
            for (uint32 c = 0; c < channels; c++) {
                uint32 value;
                if (bitmap && raw) {
                    // The leftmost pixel is the highest bit: x = 9 reads bit 6 of the row's second
                    // byte.
                    value = (data[position + x / 8] >> (7 - x % 8)) & 1;
                } else if (raw) {
                    const uint8* at = data + position + (size_t(x) * channels + c) * sampleSize;
                    // Two-byte samples are stored high byte first.
                    value = sampleSize == 2 ? uint32(at[0] << 8 | at[1]) : at[0];
                } else if (!(bitmap ? text.Bit(&value) : text.Number(65535, &value))) {
                    return B_ILLEGAL_DATA;
                }
                // In a bitmap 1 is black.
                sample[c] = bitmap ? (value ? 0 : 255) : scale(value);
            }
            // Samples come red first and the result wants blue first. With one channel, the grey
            // value goes to all three.
            pixel[0] = sample[channels == 3 ? 2 : 0];
            pixel[1] = sample[channels == 3 ? 1 : 0];
            pixel[2] = sample[0];
            pixel[3] = 255;
        }
        if (raw)
            position += rowSize;
    }
    return B_OK;
}

status_t PPMTranslator::Encode(const BaselineImage& image, BPositionIO* destination)
{
    char header[64];
    int length = snprintf(header, sizeof(header), "P6\n%u %u\n255\n", image.Width(), image.Height());
    status_t status = destination->WriteExactly(header, size_t(length));
    std::vector<uint8> row(size_t(image.Width()) * 3);
    for (uint32 y = 0; y < image.Height() && status == B_OK; y++) {
        const uint8* pixel = image.Row(y);
        for (uint32 x = 0; x < image.Width(); x++, pixel += 4) {
            // Swaps to the red, green, blue order of P6; the fourth byte is left out.
            row[3 * x] = pixel[2];
            row[3 * x + 1] = pixel[1];
            row[3 * x + 2] = pixel[0];
        }
        status = destination->WriteExactly(row.data(), row.size());
    }
    return status;
}

} // namespace kit
