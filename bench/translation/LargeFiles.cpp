/*
 * Makes the benchmark pictures by feeding rows to libjpeg, libpng and giflib, and by writing the
 * bytes of a run-length BMP directly. The JPEG and PNG writers have PatternRow refill one row
 * buffer for each line, while the GIF and BMP writers prepare a single row and repeat it. Each
 * writer opens the file at path for writing and returns false when that fails or when closing
 * fails.
 */
#include "LargeFiles.h"

#include <stdio.h>

#include <gif_lib.h>
#include <jpeglib.h>
#include <png.h>

#include <algorithm>
#include <vector>

namespace {

void PatternRow(uint32_t y, uint32_t width, uint32_t height, uint8_t* rgb)
{
    for (uint32_t x = 0; x < width; x++, rgb += 3) {
        // x stays below width, so the ramp ends at 254: at width 16000, x 8000 gives 127 and x
        // 15999 gives 254. The 64-bit product cannot overflow.
        rgb[0] = uint8_t(uint64_t(x) * 255 / width);
        rgb[1] = uint8_t(uint64_t(y) * 255 / height);
        // Squares of 64 pixels alternate: (64, 0) sums to 1 and gives 200, (64, 64) sums to 2 and
        // gives 60.
        rgb[2] = uint8_t((x / 64 + y / 64) % 2 ? 200 : 60);
    }
}

} // namespace

bool WriteLargeJPEG(const std::string& path, uint32_t width, uint32_t height)
{
    FILE* file = fopen(path.c_str(), "wb");
    if (file == nullptr)
        return false;
    jpeg_compress_struct info;
    jpeg_error_mgr errors;
    // The standard handler ends the process on a fatal libjpeg error, so false is returned only
    // for a failed open or close.
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    jpeg_stdio_dest(&info, file);
    info.image_width = width;
    info.image_height = height;
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 85, TRUE);
    jpeg_start_compress(&info, TRUE);
    std::vector<uint8_t> row(size_t(width) * 3);
    while (info.next_scanline < height) {
        PatternRow(info.next_scanline, width, height, row.data());
        JSAMPROW pointer = row.data();
        jpeg_write_scanlines(&info, &pointer, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    return fclose(file) == 0;
}

bool WriteLargePNG(const std::string& path, uint32_t width, uint32_t height)
{
    FILE* file = fopen(path.c_str(), "wb");
    if (file == nullptr)
        return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png)) != 0) {
        png_destroy_write_struct(&png, &info);
        fclose(file);
        return false;
    }
    png_init_io(png, file);
    // Level 1 is zlib's fastest; at 65535 x 65535 there are about 12.9 GB of raw rows to compress.
    png_set_compression_level(png, 1);
    png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
        PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    std::vector<uint8_t> row(size_t(width) * 3);
    for (uint32_t y = 0; y < height; y++) {
        PatternRow(y, width, height, row.data());
        png_write_row(png, row.data());
    }
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return fclose(file) == 0;
}

bool WriteFrameBombGIF(
    const std::string& path, uint32_t screenSide, uint32_t frameWidth, uint32_t frameHeight, bool interlaced)
{
    int error = 0;
    GifFileType* gif = EGifOpenFileName(path.c_str(), false, &error);
    if (gif == nullptr)
        return false;
    GifColorType colours[2] = {{0, 0, 0}, {255, 255, 255}};
    ColorMapObject* map = GifMakeMapObject(2, colours);
    bool ok = EGifPutScreenDesc(gif, int(screenSide), int(screenSide), 1, 0, map) == GIF_OK
        && EGifPutImageDesc(gif, 0, 0, int(frameWidth), int(frameHeight), interlaced, nullptr) == GIF_OK;
    std::vector<GifPixelType> line(frameWidth, 0);
    // The lines of an interlaced GIF are expected in pass order; as all of them are the same,
    // plain counting serves both kinds.
    for (uint32_t y = 0; ok && y < frameHeight; y++)
        ok = EGifPutLine(gif, line.data(), int(frameWidth)) == GIF_OK;
    GifFreeMapObject(map);
    // Closing comes first in the test, so the file is closed even after a failed write.
    return EGifCloseFile(gif, &error) == GIF_OK && ok;
}

bool WriteRunLengthBMP(const std::string& path, uint32_t side)
{
    FILE* file = fopen(path.c_str(), "wb");
    if (file == nullptr)
        return false;
    auto le32 = [](uint8_t* at, uint32_t value) {
        for (int i = 0; i < 4; i++)
            at[i] = uint8_t(value >> (8 * i));
    };
    const uint32_t paletteSize = 256 * 4, dataOffset = 14 + 40 + paletteSize;
    uint8_t header[14 + 40] = {'B', 'M'};
    le32(header + 10, dataOffset);
    le32(header + 14, 40);
    le32(header + 18, side);
    le32(header + 22, side);
    header[26] = 1;
    header[28] = 8;
    le32(header + 30, 1); // RLE8
    std::vector<uint8_t> palette(paletteSize);
    for (uint32_t i = 0; i < 256; i++)
        palette[4 * i] = palette[4 * i + 1] = palette[4 * i + 2] = uint8_t(i);
    bool ok = fwrite(header, sizeof(header), 1, file) == 1
        && fwrite(palette.data(), palette.size(), 1, file) == 1;
    std::vector<uint8_t> row;
    // A run holds at most 255 pixels: side 16384 gives 64 full runs and one of 64. Side 65535
    // gives 257 full runs, and the last run's index, 256, wraps to colour 0.
    for (uint32_t x = 0; x < side; x += 255) {
        row.push_back(uint8_t(std::min<uint32_t>(255, side - x)));
        row.push_back(uint8_t(x / 255));
    }
    row.insert(row.end(), {0, 0}); // end of line
    for (uint32_t y = 0; ok && y < side; y++)
        ok = fwrite(row.data(), row.size(), 1, file) == 1;
    const uint8_t end[] = {0, 1};
    ok = ok && fwrite(end, sizeof(end), 1, file) == 1;
    return fclose(file) == 0 && ok;
}
