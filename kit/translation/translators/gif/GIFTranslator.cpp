#include "GIFTranslator.h"

#include <Errors.h>

#include <string.h>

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
    status_t status;
};

int ReadData(GifFileType* gif, GifByteType* buffer, int length)
{
    return int(static_cast<MemoryReader*>(gif->UserData)->Read(buffer, size_t(length)));
}

int WriteData(GifFileType* gif, const GifByteType* buffer, int length)
{
    GIFWriter* writer = static_cast<GIFWriter*>(gif->UserData);
    if (writer->status == B_OK)
        writer->status = writer->destination->WriteExactly(buffer, size_t(length));
    return writer->status == B_OK ? length : 0;
}

// Skips an extension's blocks, keeping the transparent index of a graphic control block.
bool ReadExtension(GifFileType* gif, int* transparent)
{
    int code = 0;
    GifByteType* block = NULL;
    if (DGifGetExtension(gif, &code, &block) != GIF_OK)
        return false;
    if (code == GRAPHICS_EXT_FUNC_CODE && block != NULL && block[0] >= 4) {
        GraphicsControlBlock control;
        if (DGifExtensionToGCB(block[0], block + 1, &control) == GIF_OK)
            *transparent = control.TransparentColor;
    }
    while (block != NULL) {
        if (DGifGetExtensionNext(gif, &block) != GIF_OK)
            return false;
    }
    return true;
}

status_t ReadFrame(GifFileType* gif, int transparent, BaselineImage* image)
{
    if (DGifGetImageDesc(gif) != GIF_OK)
        return B_ILLEGAL_DATA;
    const GifImageDesc& frame = gif->Image;
    const ColorMapObject* map = frame.ColorMap != NULL ? frame.ColorMap : gif->SColorMap;
    if (map == NULL || frame.Width <= 0 || frame.Height <= 0 || frame.Left < 0 || frame.Top < 0)
        return B_ILLEGAL_DATA;
    uint32 width = gif->SWidth > 0 ? uint32(gif->SWidth) : uint32(frame.Width);
    uint32 height = gif->SHeight > 0 ? uint32(gif->SHeight) : uint32(frame.Height);
    bool covers
        = frame.Left == 0 && frame.Top == 0 && uint32(frame.Width) >= width && uint32(frame.Height) >= height;
    status_t status = image->Allocate(width, height, transparent >= 0 || !covers);
    if (status != B_OK)
        return status;

    std::vector<GifPixelType> line(size_t(frame.Width));
    // Interlaced pictures store every 8th row from 0, every 8th from 4, every 4th from
    // 2, then every 2nd from 1.
    static const int kStart[] = {0, 4, 2, 1};
    static const int kStep[] = {8, 8, 4, 2};
    int passes = frame.Interlace ? 4 : 1;
    for (int pass = 0; pass < passes; pass++) {
        int start = frame.Interlace ? kStart[pass] : 0;
        int step = frame.Interlace ? kStep[pass] : 1;
        for (int row = start; row < frame.Height; row += step) {
            if (DGifGetLine(gif, line.data(), frame.Width) != GIF_OK)
                return B_ILLEGAL_DATA;
            uint32 y = uint32(frame.Top + row);
            if (y >= height)
                continue;
            uint8* out = image->Row(y);
            for (int column = 0; column < frame.Width; column++) {
                uint32 x = uint32(frame.Left + column);
                if (x >= width)
                    break;
                uint8* pixel = out + 4 * x;
                int index = line[size_t(column)];
                if (index == transparent)
                    continue;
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
    std::vector<GifColorType> colors;
    std::vector<GifPixelType> indexes;
    int transparent = -1;
};

uint32 PackedColor(const uint8* pixel)
{
    return uint32(pixel[2]) << 16 | uint32(pixel[1]) << 8 | pixel[0];
}

bool IsTransparent(const BaselineImage& image, const uint8* pixel)
{
    return image.HasAlpha() && pixel[3] < 128;
}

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
                if (exact.size() == 256) {
                    fits = false;
                    continue;
                }
                exact.emplace(PackedColor(pixel), GifPixelType(exact.size()));
            }
        }
    }
    if (fits && exact.size() + (anyTransparent ? 1 : 0) > 256)
        fits = false;
    if (fits) {
        palette->colors.resize(exact.size());
        for (const auto& [color, index] : exact)
            palette->colors[index] = {GifByteType(color >> 16), GifByteType(color >> 8), GifByteType(color)};
    } else {
        // The colour cube: 6 levels of red, 7 of green, 6 of blue.
        for (int r = 0; r < 6; r++) {
            for (int g = 0; g < 7; g++) {
                for (int b = 0; b < 6; b++)
                    palette->colors.push_back(
                        {GifByteType(r * 255 / 5), GifByteType(g * 255 / 6), GifByteType(b * 255 / 5)});
            }
        }
    }
    if (anyTransparent) {
        palette->transparent = int(palette->colors.size());
        palette->colors.push_back({0, 0, 0});
    }
    size_t i = 0;
    for (uint32 y = 0; y < image.Height(); y++) {
        const uint8* pixel = image.Row(y);
        for (uint32 x = 0; x < image.Width(); x++, pixel += 4, i++) {
            if (IsTransparent(image, pixel))
                palette->indexes[i] = GifPixelType(palette->transparent);
            else if (fits)
                palette->indexes[i] = exact[PackedColor(pixel)];
            else
                palette->indexes[i] = GifPixelType(((pixel[2] * 5 + 127) / 255) * 42
                    + ((pixel[1] * 6 + 127) / 255) * 6 + (pixel[0] * 5 + 127) / 255);
        }
    }
}

} // namespace

GIFTranslator::GIFTranslator()
    : ImageTranslator({B_GIF_FORMAT, "image/gif", "GIF image", "GIF images",
        "Reads GIF images (the first picture) and writes them with a palette of up to 256 colours.", 100,
        0.5f, 0.6f})
{
}

bool GIFTranslator::Sniff(const uint8* head, size_t length) const
{
    return length >= 6 && (memcmp(head, "GIF87a", 6) == 0 || memcmp(head, "GIF89a", 6) == 0);
}

status_t GIFTranslator::Decode(const uint8* data, size_t size, BaselineImage* outImage)
{
    if (!Sniff(data, size))
        return B_NO_TRANSLATOR;
    MemoryReader reader = {data, size, 0};
    int error = 0;
    GifFileType* gif = DGifOpen(&reader, ReadData, &error);
    if (gif == NULL)
        return error == D_GIF_ERR_NOT_ENOUGH_MEM ? B_NO_MEMORY : B_ILLEGAL_DATA;
    int transparent = -1;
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
            status = ReadFrame(gif, transparent, outImage);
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
    int bits = 1;
    while ((1u << bits) < palette.colors.size())
        bits++;
    palette.colors.resize(size_t(1) << bits, GifColorType {0, 0, 0});

    GIFWriter writer = {destination, B_OK};
    int error = 0;
    GifFileType* gif = EGifOpen(&writer, WriteData, &error);
    if (gif == NULL)
        return B_NO_MEMORY;
    ColorMapObject* map = GifMakeMapObject(1 << bits, palette.colors.data());
    bool ok = map != NULL;
    EGifSetGifVersion(gif, true);
    ok = ok && EGifPutScreenDesc(gif, int(image.Width()), int(image.Height()), bits, 0, map) == GIF_OK;
    if (ok && palette.transparent >= 0) {
        GifByteType control[4] = {0x01, 0, 0, GifByteType(palette.transparent)};
        ok = EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, sizeof(control), control) == GIF_OK;
    }
    ok = ok && EGifPutImageDesc(gif, 0, 0, int(image.Width()), int(image.Height()), false, NULL) == GIF_OK;
    for (uint32 y = 0; ok && y < image.Height(); y++)
        ok = EGifPutLine(gif, &palette.indexes[size_t(y) * image.Width()], int(image.Width())) == GIF_OK;
    if (EGifCloseFile(gif, &error) != GIF_OK)
        ok = false;
    GifFreeMapObject(map);
    if (writer.status != B_OK)
        return writer.status;
    return ok ? B_OK : B_ERROR;
}

} // namespace kit
