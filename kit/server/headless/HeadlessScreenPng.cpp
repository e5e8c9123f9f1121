// The headless screen's pictures as PNG files, for the tests to look at. Kept apart from the
// screen, so that a program that writes none does not link libpng.
#include "HeadlessScreen.h"

#include <png.h>

#include <cstdio>
#include <memory>
#include <vector>

status_t HeadlessScreen::WriteScreenshot(const std::string& path) const
{
    // Only the composing happens on the server thread; encoding and file writing stay on the
    // caller's.
    return WritePng(Screenshot(), path);
}

status_t HeadlessScreen::WritePng(const HeadlessImage& image, const std::string& path)
{
    // The size must match exactly, as the loop below reads width * 4 bytes for every row: a 2 by 3
    // image needs 24.
    if (!image.IsValid() || image.bits.size() != size_t(image.width) * size_t(image.height) * 4)
        return B_BAD_VALUE;
    std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.c_str(), "wb"), std::fclose);
    if (!file)
        return B_ERROR;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
    if (info == nullptr) {
        png_destroy_write_struct(&png, nullptr);
        return B_NO_MEMORY;
    }
    // Allocated before setjmp, so that a jump back there does not skip the vector's construction
    // or destruction.
    std::vector<uint8> row(size_t(image.width) * 4);
    // libpng reports errors in the calls below by jumping back here with a nonzero value.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return B_ERROR;
    }
    png_init_io(png, file.get());
    png_set_IHDR(png, info, png_uint_32(image.width), png_uint_32(image.height), 8, PNG_COLOR_TYPE_RGB_ALPHA,
        PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int32 y = 0; y < image.height; y++) {
        const uint8* source = &image.bits[size_t(y) * size_t(image.width) * 4];
        for (int32 x = 0; x < image.width; x++) {
            // Swaps blue and red, since PNG wants RGBA: 10 20 30 255 becomes 30 20 10 255.
            row[size_t(x) * 4 + 0] = source[x * 4 + 2];
            row[size_t(x) * 4 + 1] = source[x * 4 + 1];
            row[size_t(x) * 4 + 2] = source[x * 4 + 0];
            row[size_t(x) * 4 + 3] = source[x * 4 + 3];
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    // Flushed here to catch late write errors, as the result of the closing fclose is dropped.
    return std::fflush(file.get()) == 0 ? B_OK : B_ERROR;
}
