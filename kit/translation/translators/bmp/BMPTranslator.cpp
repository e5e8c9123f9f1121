/*
 * Converts between BMP files and the kit's pictures. For reading, ParseInfo gathers the header
 * into a BMPInfo, Decode checks that compression and depth go together, prepares the palette or
 * channel masks and starts the builder, and then either DecodeRLE or the loop for uncompressed
 * pixels fills the rows. Rows are handed over in file order and the builder's orientation turns
 * them upright. Encode writes uncompressed files, bottom row first: 24 bits a pixel without alpha,
 * 32 bits with masks when there is alpha.
 */
#include "BMPTranslator.h"

#include <Errors.h>

#include <string.h>

#include <vector>

#include "Bytes.h"
#include "ImageLimits.h"

namespace kit {

namespace {

    const size_t kFileHeaderSize = 14;
    const uint32 kCompressionRGB = 0;
    const uint32 kCompressionRLE8 = 1;
    const uint32 kCompressionRLE4 = 2;
    const uint32 kCompressionBitFields = 3;
    const uint32 kCompressionAlphaBitFields = 6;

    // One colour channel held in a bit field of a 16- or 32-bit pixel.
    struct Channel
    {
        uint32 mask = 0;
        int shift = 0;
        int bits = 0;

        explicit Channel(uint32 fieldMask = 0)
            : mask(fieldMask)
        {
            // Counting the trailing zeros of 0 is undefined, so an absent channel keeps bits at 0.
            // The mask 0x03e0 gives shift 5 and bits 5.
            if (mask == 0)
                return;
            shift = __builtin_ctz(mask);
            bits = __builtin_popcount(mask >> shift);
        }
        // Wide fields keep their top 8 bits. Narrow ones are scaled so that the highest value
        // becomes 255: a 5-bit 16 gives 16 * 255 / 31 = 131, and 31 gives 255. An absent channel
        // reads as 0.
        uint8 Extract(uint32 pixel) const
        {
            uint32 value = (pixel & mask) >> shift;
            if (bits == 0)
                return 0;
            if (bits >= 8)
                return uint8(value >> (bits - 8));
            return uint8(value * 255 / ((1u << bits) - 1));
        }
    };

    // What the headers say, in one form for the old and new kinds. Both offsets count from the
    // start of the file. After a successful ParseInfo both sides are positive and topDown holds
    // what was the sign of the height.
    struct BMPInfo
    {
        int32 width = 0;
        int32 height = 0;
        bool topDown = false;
        uint16 depth = 0;
        uint32 compression = kCompressionRGB;
        uint32 colorsUsed = 0;
        uint32 masks[4] = {}; // red, green, blue, alpha
        size_t paletteOffset = 0;
        size_t paletteEntrySize = 4;
        uint32 dataOffset = 0;
    };

    // Returns false for a header that can't be used. Compression is not judged here but in Decode.
    // The first test asks for 14 + 12 = 26 bytes, enough for the smallest header, and the larger
    // kinds are checked against the size before their fields are read.
    bool ParseInfo(const uint8* data, size_t size, BMPInfo* info)
    {
        if (size < kFileHeaderSize + 12 || data[0] != 'B' || data[1] != 'M')
            return false;
        info->dataOffset = ReadLE32(data + 10);
        const uint8* dib = data + kFileHeaderSize;
        uint32 dibSize = ReadLE32(dib);
        // The 12-byte header has 16-bit sides, palette entries of three bytes and no compression
        // field, so the default of plain pixels stays.
        if (dibSize == 12) {
            info->width = ReadLE16(dib + 4);
            info->height = ReadLE16(dib + 6);
            info->depth = ReadLE16(dib + 10);
            info->paletteEntrySize = 3;
        } else if (dibSize >= 40 && dibSize <= 124 && size >= kFileHeaderSize + dibSize) {
            info->width = int32(ReadLE32(dib + 4));
            info->height = int32(ReadLE32(dib + 8));
            info->depth = ReadLE16(dib + 14);
            info->compression = ReadLE32(dib + 16);
            info->colorsUsed = ReadLE32(dib + 32);
            // Headers of 52 bytes and more contain the red, green and blue masks, those of 56 and
            // more the alpha mask too. They begin 40 bytes into the header, which is also where
            // they land when they follow a 40-byte one.
            size_t maskCount = dibSize >= 56 ? 4 : dibSize >= 52 ? 3 : 0;
            size_t masksAt = kFileHeaderSize + 40;
            size_t paletteAt = kFileHeaderSize + dibSize;
            // A 40-byte header keeps its bit fields after itself.
            if (dibSize == 40 && info->compression == kCompressionBitFields) {
                maskCount = 3;
                // The masks sit between header and palette, so the palette starts 3 * 4 bytes
                // later.
                paletteAt += 12;
            } else if (dibSize == 40 && info->compression == kCompressionAlphaBitFields) {
                maskCount = 4;
                paletteAt += 16;
            }
            if (masksAt + maskCount * 4 > size)
                return false;
            for (size_t i = 0; i < maskCount; i++)
                info->masks[i] = ReadLE32(data + masksAt + 4 * i);
            info->paletteOffset = paletteAt;
        } else {
            return false;
        }
        if (dibSize == 12)
            info->paletteOffset = kFileHeaderSize + 12;
        if (info->height < 0) {
            // INT32_MIN has no positive counterpart, and negating it would overflow.
            if (info->height == INT32_MIN)
                return false;
            info->height = -info->height;
            info->topDown = true;
        }
        switch (info->depth) {
        case 1:
        case 2:
        case 4:
        case 8:
        case 16:
        case 24:
        case 32:
            break;
        default:
            return false;
        }
        return info->width > 0 && info->height > 0;
    }

    // Decodes pairs of bytes: a count above 0 repeats the second byte, a count of 0 makes the
    // second byte a command. Pixels the data skips keep the zeros the builder gave them. y only
    // ever grows, which meets the builder's rule that a row is filled in one stretch.
    status_t DecodeRLE(const uint8* data, size_t size, size_t offset, const BMPInfo& info,
        const uint8* palette, uint32 paletteCount, PictureBuilder* out)
    {
        bool four = info.compression == kCompressionRLE4;
        uint32 width = uint32(info.width);
        uint32 height = uint32(info.height);
        uint32 x = 0, y = 0;
        // Pixels outside the picture or the palette are dropped, but x still advances, so an
        // overlong run is clipped and can't spill into the next row. The alpha byte is left to the
        // builder.
        auto put = [&](uint32 index) {
            if (x < width && y < height && index < paletteCount)
                memcpy(out->Row(y) + 4 * x, palette + 4 * index, 3);
            x++;
        };
        while (offset + 2 <= size) {
            uint8 count = data[offset];
            uint8 value = data[offset + 1];
            offset += 2;
            if (count > 0) {
                // With 4-bit pixels the run alternates between the two halves of the byte, high
                // half first: count 3 with value 0x12 gives 1, 2, 1.
                for (uint32 i = 0; i < count; i++)
                    put(four ? ((i & 1) ? value & 0x0f : value >> 4) : value);
                continue;
            }
            // Command 0 ends the row, 1 ends the picture, 2 moves right and on by the next two
            // bytes, and a greater value announces that many literal indices.
            if (value == 0) {
                x = 0;
                y++;
            } else if (value == 1) {
                return B_OK;
            } else if (value == 2) {
                if (offset + 2 > size)
                    return B_ILLEGAL_DATA;
                x += data[offset];
                y += data[offset + 1];
                offset += 2;
            } else {
                // Two 4-bit indices share a byte, rounded up: 5 indices take 3 bytes.
                size_t bytes = four ? (size_t(value) + 1) / 2 : value;
                if (offset + bytes > size)
                    return B_ILLEGAL_DATA;
                for (uint32 i = 0; i < value; i++) {
                    uint8 byte = data[offset + (four ? i / 2 : i)];
                    put(four ? ((i & 1) ? byte & 0x0f : byte >> 4) : byte);
                }
                // Literal data is padded to an even length, so those 3 bytes advance the offset by
                // 4. If the padding is absent at the end of the data, the loop condition ends the
                // decoding.
                offset += (bytes + 1) & ~size_t(1);
            }
            if (y >= height)
                return B_OK;
        }
        // Files that end without an end-of-picture mark keep what they have.
        return B_OK;
    }

} // namespace

BMPTranslator::BMPTranslator()
    : ImageTranslator({B_BMP_FORMAT, "image/bmp", "BMP image", "BMP images",
        "Reads and writes Windows and OS/2 bitmap images.", 100, 0.6f, 0.7f})
{
}

bool BMPTranslator::Sniff(const uint8* head, size_t length) const
{
    if (length < kFileHeaderSize + 4 || head[0] != 'B' || head[1] != 'M')
        return false;
    // The same header sizes that ParseInfo accepts; Decode relies on that to tell a damaged BMP
    // from another format.
    uint32 dibSize = ReadLE32(head + kFileHeaderSize);
    return dibSize == 12 || (dibSize >= 40 && dibSize <= 124);
}

status_t BMPTranslator::Decode(const uint8* data, size_t size, PictureBuilder* out)
{
    BMPInfo info;
    // If the start still looks like a BMP the file is damaged; otherwise it belongs to some other
    // format.
    if (!ParseInfo(data, size, &info))
        return Sniff(data, size) ? B_ILLEGAL_DATA : B_NO_TRANSLATOR;
    bool rle = info.compression == kCompressionRLE8 || info.compression == kCompressionRLE4;
    bool fields = info.compression == kCompressionBitFields || info.compression == kCompressionAlphaBitFields;
    // Run lengths need a bottom-up picture and the depth their kind implies, bit fields need 16 or
    // 32 bits, and any other compression is refused.
    if ((rle && (info.topDown || info.depth != (info.compression == kCompressionRLE8 ? 8 : 4)))
        || (fields && info.depth != 16 && info.depth != 32)
        || (!rle && !fields && info.compression != kCompressionRGB))
        return B_ILLEGAL_DATA;

    // The palette, as blue, green, red, alpha.
    std::vector<uint8> palette;
    if (info.depth <= 8) {
        // A count of 0, or one larger than the depth can address, means the full palette: 16
        // entries for 4 bits.
        uint32 count = info.colorsUsed == 0 || info.colorsUsed > (1u << info.depth) ? 1u << info.depth
                                                                                    : info.colorsUsed;
        if (info.paletteOffset + count * info.paletteEntrySize > size)
            return B_ILLEGAL_DATA;
        palette.resize(size_t(count) * 4);
        for (uint32 i = 0; i < count; i++) {
            // Three bytes are taken from each entry whatever its size; the fourth byte of the
            // longer entries is not read as alpha.
            memcpy(&palette[i * 4], data + info.paletteOffset + i * info.paletteEntrySize, 3);
            palette[i * 4 + 3] = 255;
        }
    }
    // Without bit fields these defaults replace any masks a longer header held, and their zero
    // alpha mask makes the picture opaque.
    if (!fields) {
        // Plain 16-bit pixels are 5 bits each of red, green and blue; plain 32-bit ones
        // carry an unused fourth byte.
        uint32 defaults16[4] = {0x7c00, 0x03e0, 0x001f, 0};
        uint32 defaults32[4] = {0x00ff0000, 0x0000ff00, 0x000000ff, 0};
        if (info.depth == 16)
            memcpy(info.masks, defaults16, sizeof(info.masks));
        else if (info.depth == 32)
            memcpy(info.masks, defaults32, sizeof(info.masks));
    }
    Channel channels[4]
        = {Channel(info.masks[0]), Channel(info.masks[1]), Channel(info.masks[2]), Channel(info.masks[3])};
    bool alpha = (info.depth == 16 || info.depth == 32) && info.masks[3] != 0;

    // Rows are stored bottom-up unless the height is negative.
    out->SetOrientation(info.topDown ? Orientation::kTopLeft : Orientation::kBottomLeft);
    // The builder needs the orientation before this call.
    status_t status = out->Begin(uint32(info.width), uint32(info.height), alpha);
    if (status != B_OK)
        return status;
    uint32 width = uint32(info.width);
    uint32 height = uint32(info.height);
    if (info.dataOffset >= size)
        return B_ILLEGAL_DATA;
    uint32 paletteCount = uint32(palette.size() / 4);

    if (rle) {
        status = DecodeRLE(data, size, info.dataOffset, info, palette.data(), paletteCount, out);
    } else {
        // Rows are padded to whole groups of 32 bits: 5 pixels of 24 bits are 120 bits, (120 + 31)
        // / 32 = 4 groups, 16 bytes.
        size_t stride = ((size_t(width) * info.depth + 31) / 32) * 4;
        for (uint32 y = 0; y < height; y++) {
            size_t at = info.dataOffset + stride * y;
            // Testing the start first keeps the subtraction from wrapping below zero. An
            // incomplete row fails the whole picture.
            if (at > size || size - at < stride)
                return B_ILLEGAL_DATA;
            const uint8* in = data + at;
            uint8* pixel = out->Row(y);
            for (uint32 x = 0; x < width; x++, pixel += 4) {
                if (info.depth <= 8) {
                    uint32 bitOffset = x * info.depth;
                    // The leftmost pixel is in the highest bits. For 4 bits and x = 3 the bit
                    // offset is 12, so byte 1 is shifted by 8 - 4 - 4 = 0 and its low half is the
                    // index.
                    uint32 index
                        = (in[bitOffset / 8] >> (8 - info.depth - bitOffset % 8)) & ((1u << info.depth) - 1);
                    // An index past a short palette leaves the pixel as the builder zeroed it.
                    if (index < paletteCount)
                        memcpy(pixel, &palette[index * 4], 4);
                } else if (info.depth == 24) {
                    memcpy(pixel, in + 3 * x, 3);
                } else {
                    uint32 stored = info.depth == 16 ? ReadLE16(in + 2 * x) : ReadLE32(in + 4 * x);
                    // Masks come in the order red, green, blue, while pixels are stored blue
                    // first, hence the reversed indices.
                    pixel[0] = channels[2].Extract(stored);
                    pixel[1] = channels[1].Extract(stored);
                    pixel[2] = channels[0].Extract(stored);
                    pixel[3] = alpha ? channels[3].Extract(stored) : 255;
                }
            }
        }
    }
    // Without alpha the builder makes every pixel opaque.
    return status;
}

status_t BMPTranslator::Encode(const BaselineImage& image, BPositionIO* destination)
{
    bool alpha = image.HasAlpha();
    // The alpha mask needs the longer header; opaque pictures get the plain 40-byte one.
    uint32 dibSize = alpha ? 108 : 40;
    uint32 pixelSize = alpha ? 4 : 3;
    uint32 stride = ((image.Width() * pixelSize + 3) / 4) * 4;
    uint32 dataOffset = uint32(kFileHeaderSize) + dibSize;
    // Computed in 64 bits because the file stores its size in 32. Passing this test also means
    // that the product of stride and height written below fits its field.
    uint64 fileSize = uint64(dataOffset) + uint64(stride) * image.Height();
    if (fileSize > UINT32_MAX)
        return B_NOT_SUPPORTED;

    std::vector<uint8> header(dataOffset, 0);
    header[0] = 'B';
    header[1] = 'M';
    WriteLE32(&header[2], uint32(fileSize));
    WriteLE32(&header[10], dataOffset);
    uint8* dib = &header[kFileHeaderSize];
    WriteLE32(dib, dibSize);
    WriteLE32(dib + 4, image.Width());
    WriteLE32(dib + 8, image.Height());
    WriteLE16(dib + 12, 1);
    WriteLE16(dib + 14, uint16(pixelSize * 8));
    WriteLE32(dib + 16, alpha ? kCompressionBitFields : kCompressionRGB);
    WriteLE32(dib + 20, stride * image.Height());
    // 72 dots an inch.
    WriteLE32(dib + 24, 2835);
    WriteLE32(dib + 28, 2835);
    if (alpha) {
        // As little-endian words these masks describe bytes in the order blue, green, red, alpha,
        // which is how the image holds them, so pixels are copied unchanged.
        WriteLE32(dib + 40, 0x00ff0000);
        WriteLE32(dib + 44, 0x0000ff00);
        WriteLE32(dib + 48, 0x000000ff);
        WriteLE32(dib + 52, 0xff000000);
        WriteLE32(dib + 56, 0x73524742); // 'sRGB'
    }
    status_t status = destination->WriteExactly(header.data(), header.size());
    std::vector<uint8> row(stride, 0);
    // The height is written as positive, which means bottom-up, so the last row goes first. The
    // first failed write ends the loop and is returned.
    for (uint32 i = 0; i < image.Height() && status == B_OK; i++) {
        const uint8* pixel = image.Row(image.Height() - 1 - i);
        // Copying 3 bytes drops the alpha of opaque pictures. The padding after the last pixel is
        // never written to and keeps its zeros.
        for (uint32 x = 0; x < image.Width(); x++)
            memcpy(&row[x * pixelSize], pixel + 4 * x, pixelSize);
        status = destination->WriteExactly(row.data(), row.size());
    }
    return status;
}

} // namespace kit
