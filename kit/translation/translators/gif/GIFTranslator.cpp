/*
 * Reads and writes GIF pictures through giflib, which handles the compression and calls back here
 * for the bytes. Decoding walks the records in file order: an extension can change the transparent
 * index, the first picture is drawn with the index in force at that point, and the walk ends
 * there. Encoding first turns the whole picture into a Palette, either exact or by median cut, and
 * only then opens the output and puts screen, transparency, picture and rows in that order. Pixels
 * here are four bytes, blue, green, red and alpha, while giflib's colours run red, green, blue.
 */
#include "GIFTranslator.h"

#include "CodecFormats.h"

#include <Errors.h>

#include <string.h>

#include <algorithm>
#include <gif_lib.h>
#include <unordered_map>
#include <vector>

#include "ImageLimits.h"
#include "MemoryReader.h"

namespace kit {

namespace {

    struct GIFWriter
    {
        BPositionIO* destination;
        // The first write error, kept because giflib's own result only says that something failed.
        status_t status;
    };

    // giflib takes a count lower than the one it asked for as a read error.
    int ReadData(GifFileType* gif, GifByteType* buffer, int length)
    {
        return int(static_cast<MemoryReader*>(gif->UserData)->Read(buffer, size_t(length)));
    }

    int WriteData(GifFileType* gif, const GifByteType* buffer, int length)
    {
        GIFWriter* writer = static_cast<GIFWriter*>(gif->UserData);
        // Once a write has failed nothing more is sent, so the destination gets no bytes after a
        // gap, and the 0 returned tells giflib to stop.
        if (writer->status == B_OK)
            writer->status = writer->destination->WriteExactly(buffer, size_t(length));
        return writer->status == B_OK ? length : 0;
    }

    // Skips an extension's blocks, keeping the transparent index of a graphic control block.
    bool ReadExtension(GifFileType* gif, int* transparent)
    {
        int code = 0;
        GifByteType* block = nullptr;
        if (DGifGetExtension(gif, &code, &block) != GIF_OK)
            return false;
        // The first byte of a block is its length and the data follows it; a control block needs
        // four bytes of data.
        if (code == GRAPHICS_EXT_FUNC_CODE && block != nullptr && block[0] >= 4) {
            GraphicsControlBlock control;
            // A control block without a transparent colour gives -1 here, which also clears an
            // index set by an earlier block.
            if (DGifExtensionToGCB(block[0], block + 1, &control) == GIF_OK)
                *transparent = control.TransparentColor;
        }
        // All the blocks must be read, up to the null that ends them, or the next record would be
        // looked for in the middle of this one.
        while (block != nullptr) {
            if (DGifGetExtensionNext(gif, &block) != GIF_OK)
                return false;
        }
        return true;
    }

    // Interlaced pictures store every 8th row from 0, every 8th from 4, every 4th from 2,
    // then every 2nd from 1.
    const int kPassStart[] = {0, 4, 2, 1};
    const int kPassStep[] = {8, 8, 4, 2};

    // How many of the frame's rows must be decoded, in the order they are stored, until the
    // last one that falls on a screen of that height has been.
    uint64 RowsToDecode(const GifImageDesc& frame, uint32 screenHeight)
    {
        // A frame that starts below the screen counts as 0 rows; the subtraction would make it
        // negative.
        int visible
            = frame.Top >= int(screenHeight) ? 0 : std::min(frame.Height, int(screenHeight) - frame.Top);
        if (!frame.Interlace || visible == frame.Height)
            return uint64(visible);
        // With 10 interlaced rows of which 5 are visible, the stored order is 0, 8, 4, 2, 6, 1, 3
        // and so on. Row 3 is the last visible one and comes seventh, so 7 rows are needed, not 5.
        uint64 count = 0, needed = 0;
        for (int pass = 0; pass < 4; pass++) {
            for (int row = kPassStart[pass]; row < frame.Height; row += kPassStep[pass]) {
                count++;
                if (row < visible)
                    needed = count;
            }
        }
        return needed;
    }

    // A frame may reach past the logical screen, whose size is the picture's; only what
    // falls on the screen is kept. Rows below it are not decoded, and a frame that would
    // still make the reader decode far more pixels than the screen holds is refused rather
    // than decoded for nothing.
    const uint64 kOffScreenAllowance = 1 << 20;

    status_t ReadFrame(GifFileType* gif, int transparent, PictureBuilder* out)
    {
        if (DGifGetImageDesc(gif) != GIF_OK)
            return B_ILLEGAL_DATA;
        const GifImageDesc& frame = gif->Image;
        // A frame's own palette takes the place of the file's.
        const ColorMapObject* map = frame.ColorMap != nullptr ? frame.ColorMap : gif->SColorMap;
        if (map == nullptr || frame.Width <= 0 || frame.Height <= 0 || frame.Left < 0 || frame.Top < 0)
            return B_ILLEGAL_DATA;
        // A screen side of zero falls back on the frame's side.
        uint32 width = gif->SWidth > 0 ? uint32(gif->SWidth) : uint32(frame.Width);
        uint32 height = gif->SHeight > 0 ? uint32(gif->SHeight) : uint32(frame.Height);
        uint64 rows = RowsToDecode(frame, height);
        // For a 100 by 100 screen the limit is 20000 + 1048576 pixels, so a frame 65535 wide may
        // have 16 rows decoded but not 17. The sums are done in 64 bits so that they cannot
        // overflow.
        if (rows * uint64(frame.Width) > 2 * uint64(width) * height + kOffScreenAllowance)
            return B_ILLEGAL_DATA;
        // Alpha is needed for a transparent index and also when part of the screen stays
        // uncovered.
        bool covers = frame.Left == 0 && frame.Top == 0 && uint32(frame.Width) >= width
            && uint32(frame.Height) >= height;
        status_t status = out->Begin(width, height, transparent >= 0 || !covers);
        if (status != B_OK)
            return status;

        std::vector<GifPixelType> line(size_t(frame.Width));
        int passes = frame.Interlace ? 4 : 1;
        uint64 decoded = 0;
        for (int pass = 0; pass < passes; pass++) {
            int start = frame.Interlace ? kPassStart[pass] : 0;
            int step = frame.Interlace ? kPassStep[pass] : 1;
            for (int row = start; row < frame.Height && decoded < rows; row += step, decoded++) {
                // Rows are one continuous compressed stream, so a row below the screen still has
                // to be decoded to reach the next; it is dropped only afterwards.
                if (DGifGetLine(gif, line.data(), frame.Width) != GIF_OK)
                    return B_ILLEGAL_DATA;
                uint32 y = uint32(frame.Top + row);
                if (y >= height)
                    continue;
                uint8* pixels = out->Row(y);
                for (int column = 0; column < frame.Width; column++) {
                    uint32 x = uint32(frame.Left + column);
                    if (x >= width)
                        break;
                    uint8* pixel = pixels + 4 * x;
                    int index = line[size_t(column)];
                    // The pixel keeps what Begin left in it.
                    if (index == transparent)
                        continue;
                    // An index past the end of the palette has no colour to copy, so only its
                    // alpha is set.
                    if (index < map->ColorCount) {
                        pixel[0] = map->Colors[index].Blue;
                        pixel[1] = map->Colors[index].Green;
                        pixel[2] = map->Colors[index].Red;
                    }
                    pixel[3] = 255;
                }
            }
        }
        return B_OK;
    }

    // A palette for the picture and each pixel's index in it.
    struct Palette
    {
        // At most 256 entries, the transparent one included, because an index is one byte.
        std::vector<GifColorType> colors;
        // One index a pixel, row after row without padding.
        std::vector<GifPixelType> indexes;
        // -1 when no pixel is transparent, otherwise the last entry of colors.
        int transparent = -1;
    };

    // Red is in bits 16 to 23, green in 8 to 15 and blue in 0 to 7; BuildPalette takes the key
    // apart the same way. Alpha is left out, so pixels that differ only in alpha share an entry.
    uint32 PackedColor(const uint8* pixel)
    {
        return uint32(pixel[2]) << 16 | uint32(pixel[1]) << 8 | pixel[0];
    }

    // GIF has no partial transparency: alpha 127 is transparent and 128 is opaque. Each pass over
    // the picture must use this same test, or a pixel could be looked up that was never counted.
    bool IsTransparent(const BaselineImage& image, const uint8* pixel)
    {
        return image.HasAlpha() && pixel[3] < 128;
    }

    // Colours are counted in bins of 5 bits a channel for the median cut.
    const int kBinCount = 1 << 15;

    // The top 5 bits of each channel, red highest: red 255, green 128, blue 0 gives 31 << 10 | 16
    // << 5 | 0 = 32256.
    uint32 BinOf(const uint8* pixel)
    {
        return uint32(pixel[2] >> 3) << 10 | uint32(pixel[1] >> 3) << 5 | uint32(pixel[0] >> 3);
    }

    // Channel 0 is red, 1 green and 2 blue, so bin 32256 gives 31, 16 and 0.
    int BinChannel(uint32 bin, int channel)
    {
        return int(bin >> (10 - 5 * channel)) & 31;
    }

    // Median cut: the box of bins holding the most pixels is split across its longest
    // side at the median pixel, until there are as many boxes as colours allowed or no
    // box can be split. Each box's colour is the mean of its pixels. Returns each bin's
    // palette index.
    std::vector<GifPixelType> MedianCut(
        const BaselineImage& image, size_t maxColors, std::vector<GifColorType>* colors)
    {
        struct Bin
        {
            uint64 count = 0;
            // Sums of the full 8-bit values, red first, so that a box's mean is finer than the
            // bins themselves.
            uint64 sum[3] = {};
        };
        std::vector<Bin> bins(kBinCount);
        for (uint32 y = 0; y < image.Height(); y++) {
            const uint8* pixel = image.Row(y);
            for (uint32 x = 0; x < image.Width(); x++, pixel += 4) {
                if (IsTransparent(image, pixel))
                    continue;
                Bin& bin = bins[BinOf(pixel)];
                bin.count++;
                for (int c = 0; c < 3; c++)
                    bin.sum[c] += pixel[2 - c];
            }
        }
        struct Box
        {
            std::vector<uint32> bins;
            uint64 count = 0;
        };
        std::vector<Box> boxes(1);
        // Empty bins are left out, so a box with two bins can always be split into two that hold
        // pixels.
        for (uint32 i = 0; i < uint32(kBinCount); i++) {
            if (bins[i].count > 0) {
                boxes[0].bins.push_back(i);
                boxes[0].count += bins[i].count;
            }
        }
        while (boxes.size() < maxColors) {
            Box* widest = nullptr;
            for (Box& box : boxes) {
                // A box with a single bin cannot be split, however many pixels it holds.
                if (box.bins.size() > 1 && (widest == nullptr || box.count > widest->count))
                    widest = &box;
            }
            if (widest == nullptr)
                break;
            int axis = 0, longest = -1;
            for (int c = 0; c < 3; c++) {
                int low = 31, high = 0;
                for (uint32 bin : widest->bins) {
                    low = std::min(low, BinChannel(bin, c));
                    high = std::max(high, BinChannel(bin, c));
                }
                // On a tie the earlier channel wins, red before green before blue.
                if (high - low > longest) {
                    longest = high - low;
                    axis = c;
                }
            }
            std::sort(widest->bins.begin(), widest->bins.end(),
                [&](uint32 a, uint32 b) { return BinChannel(a, axis) < BinChannel(b, axis); });
            // Takes bins into the lower half until it has at least half the pixels, but leaves one
            // for the upper. Counts 1, 2, 3, 4 make 10 in all: below goes 1, 3, 6 and stops, so
            // three bins stay and one moves.
            size_t split = 1;
            uint64 below = bins[widest->bins[0]].count;
            while (split < widest->bins.size() - 1 && below * 2 < widest->count)
                below += bins[widest->bins[split++]].count;
            Box upper;
            upper.bins.assign(widest->bins.begin() + long(split), widest->bins.end());
            upper.count = widest->count - below;
            widest->bins.resize(split);
            widest->count = below;
            // This may move the boxes in memory and leave widest dangling, so it comes after the
            // last use of widest.
            boxes.push_back(std::move(upper));
        }
        // Bins without pixels keep 0; they are not looked up, since the same pixels were counted.
        std::vector<GifPixelType> lookup(kBinCount, 0);
        for (const Box& box : boxes) {
            // Only the first box can be empty, when no pixel is opaque; this avoids dividing by
            // zero.
            if (box.count == 0)
                continue;
            uint64 sum[3] = {};
            for (uint32 bin : box.bins) {
                // The index this box's colour is about to get, so colors must start empty and grow
                // by one for each box.
                lookup[bin] = GifPixelType(colors->size());
                for (int c = 0; c < 3; c++)
                    sum[c] += bins[bin].sum[c];
            }
            colors->push_back({GifByteType(sum[0] / box.count), GifByteType(sum[1] / box.count),
                GifByteType(sum[2] / box.count)});
        }
        return lookup;
    }

    // Two passes: the first collects the distinct colours and settles between an exact palette and
    // a median cut, the second gives each pixel its index.
    void BuildPalette(const BaselineImage& image, Palette* palette)
    {
        size_t count = size_t(image.Width()) * image.Height();
        palette->indexes.resize(count);
        bool anyTransparent = false;
        std::unordered_map<uint32, GifPixelType> exact;
        bool fits = true;
        for (uint32 y = 0; y < image.Height(); y++) {
            const uint8* pixel = image.Row(y);
            for (uint32 x = 0; x < image.Width(); x++, pixel += 4) {
                if (IsTransparent(image, pixel)) {
                    anyTransparent = true;
                    continue;
                }
                if (fits && exact.find(PackedColor(pixel)) == exact.end()) {
                    // A 257th colour rules out an exact palette, but the scan goes on because a
                    // transparent pixel may still turn up.
                    if (exact.size() == 256) {
                        fits = false;
                        continue;
                    }
                    exact.emplace(PackedColor(pixel), GifPixelType(exact.size()));
                }
            }
        }
        // The transparent entry takes one of the 256 places, so 256 exact colours together with a
        // transparent pixel also go to the median cut.
        size_t maxColors = anyTransparent ? 255 : 256;
        fits = fits && exact.size() <= maxColors;
        std::vector<GifPixelType> lookup;
        if (fits) {
            palette->colors.resize(exact.size());
            for (const auto& [color, index] : exact)
                palette->colors[index]
                    = {GifByteType(color >> 16), GifByteType(color >> 8), GifByteType(color)};
        } else {
            lookup = MedianCut(image, maxColors, &palette->colors);
        }
        if (anyTransparent) {
            // Added after the real colours, so their indexes stay as they were; it is 255 at most.
            palette->transparent = int(palette->colors.size());
            palette->colors.push_back({0, 0, 0});
        }
        size_t i = 0;
        for (uint32 y = 0; y < image.Height(); y++) {
            const uint8* pixel = image.Row(y);
            for (uint32 x = 0; x < image.Width(); x++, pixel += 4, i++) {
                if (IsTransparent(image, pixel))
                    palette->indexes[i] = GifPixelType(palette->transparent);
                else
                    palette->indexes[i] = fits ? exact[PackedColor(pixel)] : lookup[BinOf(pixel)];
            }
        }
    }

} // namespace

GIFTranslator::GIFTranslator()
    : ImageTranslator(kGIFFormat)
{
}

bool GIFTranslator::Sniff(const uint8* head, size_t length) const
{
    // The length is tested first so that a short head is not read past its end.
    return length >= 6 && (memcmp(head, "GIF87a", 6) == 0 || memcmp(head, "GIF89a", 6) == 0);
}

status_t GIFTranslator::Decode(const uint8* data, size_t size, PictureBuilder* out)
{
    if (!Sniff(data, size))
        return B_NO_TRANSLATOR;
    MemoryReader reader = {data, size, 0};
    int error = 0;
    GifFileType* gif = DGifOpen(&reader, ReadData, &error);
    // Running out of memory is told apart from a file that giflib cannot open.
    if (gif == nullptr)
        return error == D_GIF_ERR_NOT_ENOUGH_MEM ? B_NO_MEMORY : B_ILLEGAL_DATA;
    int transparent = -1;
    // The answer if the records end or fail before a picture is reached.
    status_t status = B_ILLEGAL_DATA;
    bool reading = true;
    while (reading) {
        GifRecordType type;
        if (DGifGetRecordType(gif, &type) != GIF_OK)
            break;
        switch (type) {
        case EXTENSION_RECORD_TYPE:
            reading = ReadExtension(gif, &transparent);
            break;
        case IMAGE_DESC_RECORD_TYPE:
            // The result of the first picture is final, good or bad.
            status = ReadFrame(gif, transparent, out);
            reading = false;
            break;
        default:
            // The end of the file, or a record giflib does not know, before any picture.
            reading = false;
            break;
        }
    }
    DGifCloseFile(gif, &error);
    return status;
}

status_t GIFTranslator::Encode(const BaselineImage& image, BPositionIO* destination)
{
    Palette palette;
    BuildPalette(image, &palette);
    // The fewest bits that can number the colours, from 1 to 8: 5 colours need 3 bits, and the
    // palette is then padded to 8 entries because giflib only makes maps whose size is a power of
    // two.
    int bits = 1;
    while ((1u << bits) < palette.colors.size())
        bits++;
    palette.colors.resize(size_t(1) << bits, GifColorType {0, 0, 0});

    GIFWriter writer = {destination, B_OK};
    int error = 0;
    GifFileType* gif = EGifOpen(&writer, WriteData, &error);
    if (gif == nullptr)
        return B_NO_MEMORY;
    ColorMapObject* map = GifMakeMapObject(1 << bits, palette.colors.data());
    bool ok = map != nullptr;
    // The control block for transparency belongs to GIF89a, and the version goes out with the
    // screen description, so it is set before that.
    EGifSetGifVersion(gif, true);
    ok = ok && EGifPutScreenDesc(gif, int(image.Width()), int(image.Height()), bits, 0, map) == GIF_OK;
    if (ok && palette.transparent >= 0) {
        // The flag that a transparent index is given, two bytes of delay, and the index. The block
        // applies to the picture that follows, so it must be put before the picture's description.
        GifByteType control[4] = {0x01, 0, 0, GifByteType(palette.transparent)};
        ok = EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, sizeof(control), control) == GIF_OK;
    }
    // The null map makes the picture use the screen's palette.
    ok = ok && EGifPutImageDesc(gif, 0, 0, int(image.Width()), int(image.Height()), false, nullptr) == GIF_OK;
    for (uint32 y = 0; ok && y < image.Height(); y++)
        ok = EGifPutLine(gif, &palette.indexes[size_t(y) * image.Width()], int(image.Width())) == GIF_OK;
    // Closing also writes the end of the file and frees gif, so it is done after a failure too,
    // and its own failure counts.
    if (EGifCloseFile(gif, &error) != GIF_OK)
        ok = false;
    // giflib made its own copy of the map for the screen, so this one is still ours to free.
    GifFreeMapObject(map);
    // The destination's own error says more than giflib's failure, so it goes first.
    if (writer.status != B_OK)
        return writer.status;
    return ok ? B_OK : B_ERROR;
}

} // namespace kit
