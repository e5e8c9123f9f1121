/*
 * Decodes PNG data into the rows of a PictureBuilder and writes a BaselineImage out as PNG, both
 * through libpng. PNGTranslator hands its work to DecodePNG and EncodePNG, which give libpng
 * callbacks for reading memory, writing to a stream and reporting errors. Once the setjmp in
 * either function is in place, later failures go through png_error back to that one branch, which
 * frees what was allocated and returns a status. A status worth reporting must therefore be stored
 * before png_error is called.
 */
#include "PNGTranslator.h"

#include "CodecFormats.h"

#include <Errors.h>
#include <Rect.h>

#include <png.h>
#include <stdlib.h>
#include <string.h>

#include "ImageLimits.h"
#include "MemoryReader.h"
#include "SettingsView.h"

namespace kit {

namespace {

    // libpng reports errors by longjmp back to the setjmp in DecodePNG or EncodePNG. The
    // frames it leaves hold no C++ objects that need destroying: only plain data lives
    // between a setjmp and the calls that can fail.

    struct PNGWriter
    {
        BPositionIO* destination;
        // Keeps the stream's own error across the longjmp, so that EncodePNG can return it.
        status_t status;
    };

    // libpng does not allow its error callback to return, so this jumps to the setjmp made on
    // png_jmpbuf. The message is dropped; callers see only a status.
    void OnError(png_structp png, png_const_charp)
    {
        png_longjmp(png, 1);
    }

    // An empty handler keeps libpng from printing warnings to stderr, which is its default.
    void OnWarning(png_structp, png_const_charp) { }

    void ReadData(png_structp png, png_bytep buffer, png_size_t length)
    {
        MemoryReader* reader = static_cast<MemoryReader*>(png_get_io_ptr(png));
        // libpng expects the buffer to be full, so a short read is an error. png_error does not
        // return.
        if (reader->Read(buffer, length) != length)
            png_error(png, "truncated");
    }

    void WriteData(png_structp png, png_bytep buffer, png_size_t length)
    {
        PNGWriter* writer = static_cast<PNGWriter*>(png_get_io_ptr(png));
        // Stored before png_error, because nothing after that call runs.
        writer->status = writer->destination->WriteExactly(buffer, length);
        if (writer->status != B_OK)
            png_error(png, "write failed");
    }

    // Given a null flush callback, libpng would use its own, which takes the io pointer for a
    // FILE.
    void FlushData(png_structp) { }

    status_t DecodePNG(const uint8* data, size_t size, PictureBuilder* out)
    {
        // The length test comes first because png_sig_cmp reads eight bytes. Data without the
        // signature gives B_NO_TRANSLATOR, damaged PNG data B_ILLEGAL_DATA.
        if (size < 8 || png_sig_cmp(data, 0, 8) != 0)
            return B_NO_TRANSLATOR;
        png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, OnError, OnWarning);
        if (png == nullptr)
            return B_NO_MEMORY;
        png_infop info = png_create_info_struct(png);
        MemoryReader reader = {data, size, 0};
        // These three change after setjmp and are read after a longjmp; without volatile their
        // values would be indeterminate there. Starting at null lets the failure branch free both
        // pointers at any point.
        png_bytep* volatile rows = nullptr;
        uint8* volatile whole = nullptr;
        volatile status_t status = B_ILLEGAL_DATA;
        if (info == nullptr || setjmp(png_jmpbuf(png)) != 0) {
            png_destroy_read_struct(&png, info != nullptr ? &info : nullptr, nullptr);
            free(rows);
            free(whole);
            return status;
        }
        png_set_read_fn(png, &reader, ReadData);
        // libpng refuses a wider or taller picture while it reads the header, before a row is
        // allocated.
        png_set_user_limits(png, kMaxSourceSide, kMaxSourceSide);
        // Text and other side chunks may not take more than this, whatever the file says.
        png_set_chunk_malloc_max(png, 8 << 20);
        png_read_info(png, info);

        png_uint_32 width = png_get_image_width(png, info);
        png_uint_32 height = png_get_image_height(png, info);
        int colorType = png_get_color_type(png, info);
        // A tRNS chunk counts as alpha because png_set_expand turns it into a full alpha channel.
        // This is asked before png_read_update_info, which changes info to describe the output.
        bool alpha = (colorType & PNG_COLOR_MASK_ALPHA) != 0 || png_get_valid(png, info, PNG_INFO_tRNS) != 0;
        png_set_expand(png);
        png_set_strip_16(png);
        png_set_gray_to_rgb(png);
        png_set_bgr(png);
        if (!alpha)
            png_set_filler(png, 0xff, PNG_FILLER_AFTER);
        // Gives 7 for an Adam7 file and 1 for others. It has to come before png_read_update_info,
        // which fixes the transformations.
        int passes = png_set_interlace_handling(png);
        png_read_update_info(png, info);
        // Rows may go straight into the builder's memory, so each must be exactly four bytes a
        // pixel: 100 pixels take 400 bytes.
        if (png_get_rowbytes(png, info) != size_t(width) * 4)
            png_error(png, "unexpected row layout");

        // An error from Begin reaches the caller through status. Afterwards status goes back to
        // B_ILLEGAL_DATA, so that later libpng errors count as bad data.
        status = out->Begin(width, height, alpha);
        if (status != B_OK)
            png_error(png, "too large");
        status = B_ILLEGAL_DATA;
        if (passes == 1) {
            // Row by row: memory for one row beyond the result, whatever the picture's size.
            for (png_uint_32 y = 0; y < height; y++)
                png_read_row(png, out->Row(y), nullptr);
        } else {
            // The passes of an interlaced picture fill the whole of it, in place when the
            // builder allows it and otherwise in a picture of its own within the held limits.
            if (!out->InPlace()) {
                // The copy costs four bytes a pixel on top of the result, 4,000,000 for 1000 by
                // 1000, so the size is checked before malloc.
                if (!ImageSizeAllowed(width, height))
                    png_error(png, "interlaced and too large");
                whole = static_cast<uint8*>(malloc(size_t(width) * height * 4));
                if (whole == nullptr) {
                    status = B_NO_MEMORY;
                    png_error(png, "no memory");
                }
            }
            rows = static_cast<png_bytep*>(malloc(sizeof(png_bytep) * height));
            if (rows == nullptr) {
                status = B_NO_MEMORY;
                png_error(png, "no memory");
            }
            for (png_uint_32 y = 0; y < height; y++)
                rows[y] = whole != nullptr ? whole + size_t(y) * width * 4 : out->Row(y);
            // Goes over the whole row table once per pass, so every row must keep its address
            // until the last pass is done.
            png_read_image(png, rows);
            if (whole != nullptr) {
                for (png_uint_32 y = 0; y < height; y++)
                    memcpy(out->Row(y), rows[y], size_t(width) * 4);
            }
        }

        // Chunks after the pixels are not read, so a file that lacks its closing chunk still
        // decodes.
        png_destroy_read_struct(&png, &info, nullptr);
        free(rows);
        free(whole);
        return B_OK;
    }

    status_t EncodePNG(const BaselineImage& image, BPositionIO* destination, bool interlaced)
    {
        png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, OnError, OnWarning);
        if (png == nullptr)
            return B_NO_MEMORY;
        png_infop info = png_create_info_struct(png);
        PNGWriter writer = {destination, B_OK};
        png_bytep* volatile rows = nullptr;
        // Works as in DecodePNG: rows starts null and is volatile. A failed stream write returns
        // the stream's error, other failures B_ERROR.
        if (info == nullptr || setjmp(png_jmpbuf(png)) != 0) {
            png_destroy_write_struct(&png, info != nullptr ? &info : nullptr);
            free(rows);
            return writer.status != B_OK ? writer.status : B_ERROR;
        }
        png_set_write_fn(png, &writer, WriteData, FlushData);
        png_set_IHDR(png, info, image.Width(), image.Height(), 8,
            image.HasAlpha() ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB,
            interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
            PNG_FILTER_TYPE_DEFAULT);
        png_write_info(png, info);
        // This and the filler describe the rows in memory, blue first and four bytes a pixel,
        // while the IHDR above describes the file.
        png_set_bgr(png);
        // On writing, a filler byte is the one dropped: the unused fourth byte of B_RGB32.
        if (!image.HasAlpha())
            png_set_filler(png, 0, PNG_FILLER_AFTER);
        png_set_interlace_handling(png);
        rows = static_cast<png_bytep*>(malloc(sizeof(png_bytep) * image.Height()));
        if (rows == nullptr)
            png_error(png, "no memory");
        // The cast is only for libpng's signature: it copies each row before transforming it, so
        // the image stays unchanged.
        for (uint32 y = 0; y < image.Height(); y++)
            rows[y] = const_cast<png_bytep>(image.Row(y));
        png_write_image(png, rows);
        png_write_end(png, nullptr);
        png_destroy_write_struct(&png, &info);
        free(rows);
        return B_OK;
    }

} // namespace

PNGTranslator::PNGTranslator()
    : ConfigurableTranslator(kPNGFormat)
{
}

status_t PNGTranslator::MakeConfigurationView(BMessage*, BView** outView, BRect* outExtent)
{
    // The lambdas hold this, so they may run only while the translator exists. The setter builds a
    // whole new PNGSettings, so a field added there later must be carried over here.
    return SettingsView::Make("PNG images",
        {
            {SettingControl::kSwitch, "interlaced", "Interlaced (Adam7)", 0, 1, {},
                [this] { return int32(GetSettings().interlaced); },
                [this](int32 value) { SetSettings({value != 0}); }},
        },
        outView, outExtent);
}

bool PNGTranslator::Sniff(const uint8* head, size_t length) const
{
    return length >= 8 && png_sig_cmp(head, 0, 8) == 0;
}

status_t PNGTranslator::Decode(const uint8* data, size_t size, PictureBuilder* out)
{
    return DecodePNG(data, size, out);
}

status_t PNGTranslator::Encode(const BaselineImage& image, BPositionIO* destination)
{
    return EncodePNG(image, destination, GetSettings().interlaced);
}

} // namespace kit
