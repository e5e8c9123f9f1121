/*
 * Reads and writes JPEG pictures through libjpeg, between memory and rows of pixels. Decoding
 * reads the header first, since the orientation and the reduction come from it, then starts the
 * picture in the builder and fills it row by row. libjpeg makes the blue, green, red rows itself,
 * except for CMYK files, which go through a row buffer and are converted here. A failure while
 * decoding, even one noticed here, leaves through error_exit, so that the cleanup is in one place.
 */
#include "JPEGTranslator.h"

#include "CodecFormats.h"

#include <Errors.h>
#include <Rect.h>

#include <setjmp.h>
#include <stdio.h>
#include <stdlib.h>

#include <jpeglib.h>

#include "ExifOrientation.h"
#include "ImageLimits.h"
#include "SettingsView.h"

namespace kit {

namespace {

    // libjpeg reports errors by calling error_exit, which longjmps back to the setjmp in
    // DecodeJPEG or EncodeJPEG. Only plain data lives in those frames; what must outlive
    // an error (the output buffer) belongs to the caller.

    struct ErrorManager
    {
        // Must stay the first member: OnError gets a pointer to it and casts that to the whole
        // ErrorManager.
        jpeg_error_mgr base;
        jmp_buf jump;
    };

    void OnError(j_common_ptr info)
    {
        longjmp(reinterpret_cast<ErrorManager*>(info->err)->jump, 1);
    }

    void OnMessage(j_common_ptr, int) { }
    void OnOutput(j_common_ptr) { }

    void OnProgress(j_common_ptr info)
    {
        // Each scan of a progressive file can cost a pass over the whole picture, however few
        // bytes it takes, so their number is limited. Only decoding installs this monitor, which
        // makes the cast valid.
        j_decompress_ptr decompress = reinterpret_cast<j_decompress_ptr>(info);
        if (decompress->progressive_mode && decompress->input_scan_number > JPEGTranslator::kMaxScans)
            info->err->error_exit(info);
    }

    void InstallErrorManager(ErrorManager* errors)
    {
        // This fills in all the handlers, so ours must be set after it. The standard error_exit
        // would end the process.
        jpeg_std_error(&errors->base);
        errors->base.error_exit = OnError;
        errors->base.emit_message = OnMessage;
        errors->base.output_message = OnOutput;
    }

    // CMYK as libjpeg hands it over (Adobe files store it inverted) to blue, green, red.
    void CMYKToBGRX(const uint8* cmyk, uint32 width, bool inverted, uint8* out)
    {
        for (uint32 x = 0; x < width; x++, cmyk += 4, out += 4) {
            // Both cases come to the light each ink lets through, 255 for no ink. With inverted
            // values, cyan 255 and black 128 give red 255 * 128 / 255 = 128.
            uint32 k = inverted ? cmyk[3] : 255 - cmyk[3];
            for (int channel = 0; channel < 3; channel++) {
                uint32 value = inverted ? cmyk[channel] : 255 - cmyk[channel];
                out[2 - channel] = uint8(value * k / 255);
            }
            out[3] = 255;
        }
    }

    // The orientation of the first APP1 marker that says one.
    Orientation SavedOrientation(const jpeg_decompress_struct& info)
    {
        for (jpeg_saved_marker_ptr marker = info.marker_list; marker != nullptr; marker = marker->next) {
            // A marker that is not EXIF also comes back as kTopLeft, so the search goes on to the
            // next one.
            Orientation orientation = ExifOrientation(marker->data, marker->data_length);
            if (marker->marker == JPEG_APP0 + 1 && orientation != Orientation::kTopLeft)
                return orientation;
        }
        return Orientation::kTopLeft;
    }

    // The largest reduction libjpeg can make while decoding (1/2, 1/4 or 1/8 a side) that
    // leaves each side at least as long as the builder keeps it.
    unsigned int ScaleDenominator(uint32 width, uint32 height, uint32 fitWidth, uint32 fitHeight)
    {
        // Without a size to fit, the picture is decoded in full.
        if (fitWidth == 0 || fitHeight == 0)
            return 1;
        // Tried from the strongest reduction down. 4000 by 3000 to fit 800 by 600: 1/8 gives 500
        // by 375, too small; 1/4 gives 1000 by 750 and is taken.
        for (unsigned int denominator : {8u, 4u, 2u}) {
            uint32 scaledWidth = (width + denominator - 1) / denominator;
            uint32 scaledHeight = (height + denominator - 1) / denominator;
            // A side already shorter than the fit only has to keep its own length, which in
            // practice rules out reducing it.
            if (scaledWidth >= min_c(width, fitWidth) && scaledHeight >= min_c(height, fitHeight))
                return denominator;
        }
        return 1;
    }

    status_t DecodeJPEG(const uint8* data, size_t size, PictureBuilder* out)
    {
        jpeg_decompress_struct info;
        ErrorManager errors;
        jpeg_progress_mgr progress;
        // Volatile because it changes after setjmp and is read after longjmp, when an ordinary
        // local would have no certain value; the same goes for status.
        uint8* volatile cmykRow = nullptr;
        volatile status_t status = B_ILLEGAL_DATA;
        info.err = &errors.base;
        InstallErrorManager(&errors);
        if (setjmp(errors.jump) != 0) {
            jpeg_destroy_decompress(&info);
            free(cmykRow);
            return status;
        }
        jpeg_create_decompress(&info);
        // Set after jpeg_create_decompress, which clears the structure apart from err.
        progress.progress_monitor = OnProgress;
        info.progress = &progress;
        // A progressive file keeps the coefficients of the whole picture while it is read;
        // one that needs more than this is refused (libjpeg has no backing store here).
        info.mem->max_memory_to_use = long(kMaxImageBytes);
        jpeg_mem_src(&info, data, (unsigned long)size);
        // Must come before the header is read, as libjpeg otherwise skips these markers.
        jpeg_save_markers(&info, JPEG_APP0 + 1, 0xffff);
        if (jpeg_read_header(&info, TRUE) != JPEG_HEADER_OK)
            info.err->error_exit(reinterpret_cast<j_common_ptr>(&info));
        // Tested before the builder is asked for a picture of this size.
        if (info.image_width > kMaxSourceSide || info.image_height > kMaxSourceSide)
            info.err->error_exit(reinterpret_cast<j_common_ptr>(&info));
        out->SetOrientation(SavedOrientation(info));
        info.scale_num = 1;
        info.scale_denom = ScaleDenominator(
            info.image_width, info.image_height, out->StoredFitWidth(), out->StoredFitHeight());
        // libjpeg turns YCCK into CMYK but neither of them into RGB.
        bool cmyk = info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK;
        info.out_color_space = cmyk ? JCS_CMYK : JCS_EXT_BGRX;
        jpeg_start_decompress(&info);
        status = out->Begin(info.output_width, info.output_height, false);
        if (status == B_OK && cmyk) {
            cmykRow = static_cast<uint8*>(malloc(size_t(info.output_width) * 4));
            if (cmykRow == nullptr)
                status = B_NO_MEMORY;
        }
        // Not a libjpeg error, but the jump frees everything and returns the status set above.
        if (status != B_OK)
            info.err->error_exit(reinterpret_cast<j_common_ptr>(&info));
        // Begin left B_OK here, which an error in the rows below would otherwise return as
        // success.
        status = B_ILLEGAL_DATA;
        while (info.output_scanline < info.output_height) {
            uint8* row = out->Row(info.output_scanline);
            JSAMPROW samples = cmyk ? cmykRow : row;
            if (jpeg_read_scanlines(&info, &samples, 1) != 1)
                info.err->error_exit(reinterpret_cast<j_common_ptr>(&info));
            if (cmyk)
                CMYKToBGRX(cmykRow, info.output_width, info.saw_Adobe_marker, row);
        }
        jpeg_destroy_decompress(&info);
        free(cmykRow);
        return B_OK;
    }

    struct EncodedJPEG
    {
        // Null makes libjpeg allocate the buffer, which the caller then has to free.
        unsigned char* bytes = nullptr;
        unsigned long size = 0;
    };

    status_t EncodeJPEG(const BaselineImage& image, int quality, EncodedJPEG* output)
    {
        jpeg_compress_struct info;
        ErrorManager errors;
        info.err = &errors.base;
        InstallErrorManager(&errors);
        if (setjmp(errors.jump) != 0) {
            jpeg_destroy_compress(&info);
            return B_ERROR;
        }
        jpeg_create_compress(&info);
        jpeg_mem_dest(&info, &output->bytes, &output->size);
        info.image_width = image.Width();
        info.image_height = image.Height();
        // Four bytes a pixel, the last of which libjpeg skips, so alpha is dropped.
        info.input_components = 4;
        info.in_color_space = JCS_EXT_BGRX;
        // The defaults depend on the input colour space, so that is set first, and the quality
        // afterwards, since this call would reset it.
        jpeg_set_defaults(&info);
        jpeg_set_quality(&info, quality, TRUE);
        jpeg_start_compress(&info, TRUE);
        while (info.next_scanline < info.image_height) {
            // libjpeg's type is not const, but the row is only read.
            JSAMPROW row = const_cast<JSAMPROW>(image.Row(info.next_scanline));
            jpeg_write_scanlines(&info, &row, 1);
        }
        jpeg_finish_compress(&info);
        jpeg_destroy_compress(&info);
        return B_OK;
    }

} // namespace

JPEGTranslator::JPEGTranslator()
    : ConfigurableTranslator(kJPEGFormat)
{
}

status_t JPEGTranslator::MakeConfigurationView(BMessage*, BView** outView, BRect* outExtent)
{
    return SettingsView::Make("JPEG images",
        {
            {SettingControl::kNumber, "quality", "Quality", 0, 100, {},
                [this] { return GetSettings().quality; }, [this](int32 value) { SetSettings({value}); }},
        },
        outView, outExtent);
}

bool JPEGTranslator::Sniff(const uint8* head, size_t length) const
{
    // The start-of-image marker, then the 0xff that begins the next marker.
    return length >= 3 && head[0] == 0xff && head[1] == 0xd8 && head[2] == 0xff;
}

status_t JPEGTranslator::Decode(const uint8* data, size_t size, PictureBuilder* out)
{
    if (!Sniff(data, size))
        return B_NO_TRANSLATOR;
    return DecodeJPEG(data, size, out);
}

status_t JPEGTranslator::Encode(const BaselineImage& image, BPositionIO* destination)
{
    EncodedJPEG output;
    status_t status = EncodeJPEG(image, GetSettings().quality, &output);
    if (status == B_OK)
        status = destination->WriteExactly(output.bytes, output.size);
    // libjpeg allocated this with malloc, so it is released with free.
    free(output.bytes);
    return status;
}

} // namespace kit
