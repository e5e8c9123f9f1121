/*
 * Decodes TGA files into a PictureBuilder and writes images as true-colour TGA. ParseHeader serves
 * both Sniff and Decode: it admits only the combinations of type, depth and palette that the
 * decoder handles, so Decode does not check them again. Decode steps over the id field, loads or
 * skips the palette, and then passes the stored pixels in file order to one lambda that unpacks
 * them; uncompressed data is treated as a single packet covering the picture. Encode packs each
 * row to 3 or 4 bytes a pixel and, with RLE on, sends it through EncodeRow.
 */
#include "TGATranslator.h"

#include <Errors.h>
#include <Rect.h>

#include <string.h>

#include <vector>

#include "Bytes.h"
#include "SettingsView.h"

namespace kit {

namespace {

    const size_t kHeaderSize = 18;
    const uint8 kDescriptorTopToBottom = 0x20;
    const uint8 kDescriptorRightToLeft = 0x10;
    const char kFooterSignature[] = "TRUEVISION-XFILE.";

    // Holds the parsed values and is not laid over the file's bytes: the file has no padding
    // between fields, and this struct may have some.
    struct TGAHeader
    {
        uint8 idLength;
        uint8 colorMapType;
        uint8 imageType;
        uint16 mapFirst;
        uint16 mapLength;
        uint8 mapEntryBits;
        uint16 width;
        uint16 height;
        uint8 depth;
        uint8 descriptor;

        // The low three bits of the type give the kind and bit 3 marks run-length data: type 10 is
        // 8 + 2, compressed true colour.
        bool Mapped() const { return (imageType & 7) == 1; }
        bool Gray() const { return (imageType & 7) == 3; }
        bool Compressed() const { return (imageType & 8) != 0; }
        uint8 AlphaBits() const { return descriptor & 0x0f; }
    };

    bool IsColorDepth(uint8 bits)
    {
        return bits == 15 || bits == 16 || bits == 24 || bits == 32;
    }

    // Reads and checks the header; TGA has no signature, so this is also how it is recognised.
    bool ParseHeader(const uint8* bytes, size_t length, TGAHeader* header)
    {
        if (length < kHeaderSize)
            return false;
        *header = {bytes[0], bytes[1], bytes[2], ReadLE16(bytes + 3), ReadLE16(bytes + 5), bytes[7],
            ReadLE16(bytes + 12), ReadLE16(bytes + 14), bytes[16], bytes[17]};
        // The top two descriptor bits must be zero. Without a signature, each of these tests also
        // helps to keep other formats from being taken for TGA.
        if (header->colorMapType > 1 || header->width == 0 || header->height == 0
            || (header->descriptor & 0xc0))
            return false;
        // Types 1 and 9 need a palette. The others may carry one they do not use, but its entry
        // size must still be valid because Decode computes its length to skip it.
        switch (header->imageType) {
        case 1:
        case 9:
            return header->colorMapType == 1 && header->depth == 8 && header->mapLength > 0
                && IsColorDepth(header->mapEntryBits);
        case 2:
        case 10:
            return IsColorDepth(header->depth)
                && (header->colorMapType == 0 || IsColorDepth(header->mapEntryBits));
        case 3:
        case 11:
            return header->depth == 8 && (header->colorMapType == 0 || IsColorDepth(header->mapEntryBits));
        default:
            return false;
        }
    }

    // One stored colour as blue, green, red, alpha.
    void UnpackColor(const uint8* p, uint8 bits, bool alpha, uint8* out)
    {
        switch (bits) {
        case 15:
        case 16: {
            uint16 value = ReadLE16(p);
            // Widens 5 bits to 8 with rounding, so 0 stays 0 and 31 becomes 255; 16 gives (4080 +
            // 15) / 31 = 132.
            out[0] = uint8(((value & 0x1f) * 255 + 15) / 31);
            out[1] = uint8((((value >> 5) & 0x1f) * 255 + 15) / 31);
            out[2] = uint8((((value >> 10) & 0x1f) * 255 + 15) / 31);
            // The top bit is alpha only when the header announces alpha bits and the depth is 16.
            // Otherwise the pixel is opaque.
            out[3] = alpha && bits == 16 ? ((value & 0x8000) ? 255 : 0) : 255;
            break;
        }
        case 24:
            out[0] = p[0];
            out[1] = p[1];
            out[2] = p[2];
            out[3] = 255;
            break;
        // Only 32 bits arrive here, as ParseHeader admits no other depth.
        default:
            out[0] = p[0];
            out[1] = p[1];
            out[2] = p[2];
            out[3] = alpha ? p[3] : 255;
            break;
        }
    }

    // Appends a row as run-length packets: runs of 2 to 128 equal pixels, raw stretches of
    // up to 128 pixels between them. Packets never cross a row.
    void EncodeRow(const uint8* pixels, uint32 width, size_t pixelSize, std::vector<uint8>* out)
    {
        // Compares pixelSize bytes, so with alpha two pixels of one colour but different alpha are
        // not equal.
        auto same = [&](uint32 a, uint32 b) {
            return memcmp(pixels + a * pixelSize, pixels + b * pixelSize, pixelSize) == 0;
        };
        uint32 x = 0;
        while (x < width) {
            uint32 run = 1;
            while (x + run < width && run < 128 && same(x, x + run))
                run++;
            if (run >= 2) {
                // The high bit marks a run and the low seven bits hold its length less one: a run
                // of 3 is 0x82 followed by one pixel.
                out->push_back(uint8(0x80 | (run - 1)));
                out->insert(out->end(), pixels + x * pixelSize, pixels + (x + 1) * pixelSize);
                x += run;
                continue;
            }
            uint32 count = 1;
            // Looks one pixel ahead and stops where an equal pair begins, leaving that pair to the
            // next run. A B C C becomes 0x01 A B, then 0x81 C.
            while (x + count < width && count < 128
                && !(x + count + 1 < width && same(x + count, x + count + 1)))
                count++;
            out->push_back(uint8(count - 1));
            out->insert(out->end(), pixels + x * pixelSize, pixels + (x + count) * pixelSize);
            x += count;
        }
    }

} // namespace

TGATranslator::TGATranslator()
    : ConfigurableTranslator({B_TGA_FORMAT, "image/x-targa", "TGA image", "TGA images",
        "Reads and writes Truevision TGA images, uncompressed or run-length encoded.", 100, 0.7f, 0.6f})
{
}

status_t TGATranslator::MakeConfigurationView(BMessage*, BView** outView, BRect* outExtent)
{
    return SettingsView::Make("TGA images",
        {
            {SettingControl::kSwitch, "rle", "RLE compression", 0, 1, {},
                [this] { return int32(GetSettings().rle); },
                [this](int32 value) { SetSettings({value != 0}); }},
        },
        outView, outExtent);
}

bool TGATranslator::Sniff(const uint8* head, size_t length) const
{
    TGAHeader header;
    return ParseHeader(head, length, &header);
}

status_t TGATranslator::Decode(const uint8* data, size_t size, PictureBuilder* out)
{
    TGAHeader header;
    if (!ParseHeader(data, size, &header))
        return B_NO_TRANSLATOR;
    // The id field follows the header and may be up to 255 bytes long; its contents are skipped.
    size_t offset = kHeaderSize + header.idLength;
    if (offset > size)
        return B_ILLEGAL_DATA;
    // For colour-mapped pictures the palette entries decide whether there can be alpha, since the
    // pixels themselves are only indexes. Only 16 and 32 bits have room for it.
    bool alpha = header.AlphaBits() > 0 && !header.Gray()
        && (header.Mapped() ? header.mapEntryBits == 16 || header.mapEntryBits == 32
                            : header.depth == 16 || header.depth == 32);

    std::vector<uint8> palette;
    if (header.colorMapType == 1) {
        // Rounds up to whole bytes, so 15-bit entries take two.
        size_t entrySize = (header.mapEntryBits + 7) / 8;
        size_t mapSize = size_t(header.mapLength) * entrySize;
        if (offset + mapSize > size)
            return B_ILLEGAL_DATA;
        if (header.Mapped()) {
            // Entries are unpacked once to four bytes each, so that a pixel lookup is a plain
            // copy.
            palette.resize(size_t(header.mapLength) * 4);
            for (size_t i = 0; i < header.mapLength; i++)
                UnpackColor(data + offset + i * entrySize, header.mapEntryBits, alpha, &palette[i * 4]);
        }
        // Moves past the palette even when the picture does not use it, because the pixels start
        // after it.
        offset += mapSize;
    }
    bool topToBottom = (header.descriptor & kDescriptorTopToBottom) != 0;
    bool rightToLeft = (header.descriptor & kDescriptorRightToLeft) != 0;
    // With neither bit set, the first stored pixel is at the bottom left.
    out->SetOrientation(topToBottom ? (rightToLeft ? Orientation::kTopRight : Orientation::kTopLeft)
                                    : (rightToLeft ? Orientation::kBottomRight : Orientation::kBottomLeft));
    status_t status = out->Begin(header.width, header.height, alpha);
    if (status != B_OK)
        return status;

    size_t pixelSize = (header.depth + 7) / 8;
    uint32 width = header.width;
    uint64 total = uint64(width) * header.height;
    // The pixels come in stored order, row after row; the builder puts each where the
    // origin says.
    auto place = [&](uint64 index, const uint8* stored) {
        // Row and column come from the running index, so a packet that crosses the end of a row
        // needs no special care.
        uint8* pixel = out->Row(uint32(index / width)) + 4 * (index % width);
        if (header.Gray()) {
            pixel[0] = pixel[1] = pixel[2] = stored[0];
            pixel[3] = 255;
        } else if (header.Mapped()) {
            // An index outside the map stays black.
            uint32 entry = stored[0] - uint32(header.mapFirst);
            // The map may start above 0: with mapFirst 16, stored index 18 picks entry 2. An index
            // below mapFirst makes entry wrap around, which the first test catches.
            if (stored[0] >= header.mapFirst && entry < header.mapLength)
                memcpy(pixel, &palette[entry * 4], 4);
            else
                pixel[3] = 255;
        } else {
            UnpackColor(stored, header.depth, alpha, pixel);
        }
    };

    // On each turn, index counts the pixels placed and offset is the next unread byte. offset
    // never passes size, so size - offset below cannot wrap.
    uint64 index = 0;
    while (index < total) {
        uint64 count = 1;
        bool repeat = false;
        if (header.Compressed()) {
            if (offset >= size)
                return B_ILLEGAL_DATA;
            uint8 packet = data[offset++];
            // Packet byte 0x83 means one stored pixel repeated (0x83 & 0x7f) + 1 = 4 times; 0x03
            // means four pixels stored one after another.
            count = (packet & 0x7f) + 1;
            repeat = (packet & 0x80) != 0;
            // A last packet that runs past the picture is cut to the pixels still missing.
            if (count > total - index)
                count = total - index;
        } else {
            count = total;
        }
        // A run stores one pixel however long it is. The data must hold all the bytes of the
        // packet before the first of them is placed.
        size_t needed = repeat ? pixelSize : size_t(count) * pixelSize;
        if (needed > size - offset)
            return B_ILLEGAL_DATA;
        for (uint64 i = 0; i < count; i++)
            place(index + i, data + offset + (repeat ? 0 : i * pixelSize));
        offset += needed;
        index += count;
    }
    return B_OK;
}

status_t TGATranslator::Encode(const BaselineImage& image, BPositionIO* destination)
{
    bool rle = GetSettings().rle;
    bool alpha = image.HasAlpha();
    size_t pixelSize = alpha ? 4 : 3;
    uint8 header[kHeaderSize] = {};
    // Type 2 is plain true colour and 10 its run-length form. The fields left at zero mean no id,
    // no palette and an origin of 0, 0.
    header[2] = rle ? 10 : 2;
    WriteLE16(header + 12, uint16(image.Width()));
    WriteLE16(header + 14, uint16(image.Height()));
    header[16] = alpha ? 32 : 24;
    // The low bits announce 8 alpha bits. Decode looks at them, and without them it would read the
    // 32-bit pixels as opaque.
    header[17] = kDescriptorTopToBottom | (alpha ? 8 : 0);
    status_t status = destination->WriteExactly(header, sizeof(header));

    // Rows are packed before encoding, so for opaque images the unused fourth byte is neither
    // written nor able to break up a run.
    std::vector<uint8> packed(size_t(image.Width()) * pixelSize);
    std::vector<uint8> encoded;
    for (uint32 y = 0; y < image.Height() && status == B_OK; y++) {
        const uint8* row = image.Row(y);
        for (uint32 x = 0; x < image.Width(); x++)
            memcpy(&packed[x * pixelSize], row + 4 * x, pixelSize);
        if (rle) {
            // Emptied for each row, as EncodeRow only appends.
            encoded.clear();
            EncodeRow(packed.data(), image.Width(), pixelSize, &encoded);
            status = destination->WriteExactly(encoded.data(), encoded.size());
        } else {
            status = destination->WriteExactly(packed.data(), packed.size());
        }
    }
    if (status != B_OK)
        return status;
    // The TGA 2.0 footer: no extension area, no developer area.
    uint8 footer[26] = {};
    // The first 8 bytes stay zero for the two area offsets. The signature's 17 characters and its
    // closing zero byte fill the remaining 18 of the 26.
    memcpy(footer + 8, kFooterSignature, sizeof(kFooterSignature));
    return destination->WriteExactly(footer, sizeof(footer));
}

} // namespace kit
