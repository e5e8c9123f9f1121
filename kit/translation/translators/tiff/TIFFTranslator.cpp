/*
 * Reads and writes TIFF through libtiff, which reaches the data by way of callbacks on a
 * BPositionIO. Decode wraps the bytes in a BMemoryIO, opens them and lets ReadPicture choose
 * between two paths: plain 8-bit RGB or RGBA strips are copied row by row, other layouts go
 * through libtiff's RGBA conversion. Encode writes the plain layout, so its files take the first
 * path when read back. The TIFFStream and the stream behind it must outlive the TIFF handle, since
 * closing the handle may still call the procedures.
 */
#include "TIFFTranslator.h"

#include "CodecFormats.h"

#include <Errors.h>
#include <MemoryIO.h>
#include <Rect.h>

#include <stdio.h>
#include <string.h>

#include <new>
#include <vector>

// The kit has integer types of these names already.
#define TIFF_DISABLE_DEPRECATED
#include <tiffio.h>

#include "ImageLimits.h"
#include "SettingsView.h"

namespace kit {

namespace {

    // libtiff reaches the file through these procedures; offsets are relative to where the
    // TIFF data starts in the stream.
    struct TIFFStream
    {
        BPositionIO* io;
        off_t base;
    };

    // A short count is passed on as it is, and libtiff compares it with what it asked for. Error
    // codes become -1, the only failure value it knows.
    tmsize_t ReadProc(thandle_t handle, void* buffer, tmsize_t size)
    {
        TIFFStream* stream = static_cast<TIFFStream*>(handle);
        ssize_t result = stream->io->Read(buffer, size_t(size));
        return result < 0 ? -1 : tmsize_t(result);
    }

    // All or nothing: either the whole size is reported as written, or -1.
    tmsize_t WriteProc(thandle_t handle, void* buffer, tmsize_t size)
    {
        TIFFStream* stream = static_cast<TIFFStream*>(handle);
        return stream->io->WriteExactly(buffer, size_t(size)) == B_OK ? size : -1;
    }

    toff_t SeekProc(thandle_t handle, toff_t offset, int whence)
    {
        TIFFStream* stream = static_cast<TIFFStream*>(handle);
        off_t target = off_t(offset);
        // Only an absolute offset needs the base added; the others are relative to the current
        // position or the end. The range test keeps the addition from overflowing.
        if (whence == SEEK_SET) {
            if (target < 0 || target > INT64_MAX - stream->base)
                return toff_t(-1);
            target += stream->base;
        }
        off_t result = stream->io->Seek(target, uint32(whence));
        // Takes the base off again, so libtiff sees offsets from 0: with a base of 100, stream
        // position 150 is reported as 50. A position before the base, or a negative error code,
        // counts as failure.
        return result < stream->base ? toff_t(-1) : toff_t(result - stream->base);
    }

    // The stream belongs to the caller, so nothing is closed here.
    int CloseProc(thandle_t)
    {
        return 0;
    }

    // Counts only the bytes from the base onwards. A failure is reported as an empty file.
    toff_t SizeProc(thandle_t handle)
    {
        TIFFStream* stream = static_cast<TIFFStream*>(handle);
        off_t size = 0;
        if (stream->io->GetSize(&size) != B_OK || size < stream->base)
            return 0;
        return toff_t(size - stream->base);
    }

    // Returning 0 says that mapping is not available, and libtiff then reads through ReadProc.
    int MapProc(thandle_t, void**, toff_t*)
    {
        return 0;
    }

    void UnmapProc(thandle_t, void*, toff_t) { }

    // Returning 1 marks the message as handled; with 0, libtiff would go on to call its global
    // handler.
    int QuietHandler(TIFF*, void*, const char*, const char*, va_list)
    {
        return 1;
    }

    // Opens the stream with libtiff's messages silenced and its allocations limited.
    TIFF* OpenStream(TIFFStream* stream, const char* mode)
    {
        TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
        if (options == nullptr)
            return nullptr;
        // Limits each single allocation, so that sizes claimed by a file cannot make libtiff ask
        // for more than this at once.
        TIFFOpenOptionsSetMaxSingleMemAlloc(options, tmsize_t(kMaxImageBytes));
        TIFFOpenOptionsSetErrorHandlerExtR(options, QuietHandler, nullptr);
        TIFFOpenOptionsSetWarningHandlerExtR(options, QuietHandler, nullptr);
        TIFF* tiff = TIFFClientOpenExt("stream", mode, stream, ReadProc, WriteProc, SeekProc, CloseProc,
            SizeProc, MapProc, UnmapProc, options);
        // The options can go right after opening, as libtiff keeps its own copy of the values.
        TIFFOpenOptionsFree(options);
        return tiff;
    }

    uint16 CompressionTag(TIFFSettings::Compression compression)
    {
        switch (compression) {
        case TIFFSettings::kNone:
            return COMPRESSION_NONE;
        case TIFFSettings::kDeflate:
            return COMPRESSION_ADOBE_DEFLATE;
        case TIFFSettings::kPackBits:
            return COMPRESSION_PACKBITS;
        // LZW also stands in for a value outside the enum.
        case TIFFSettings::kLZW:
        default:
            return COMPRESSION_LZW;
        }
    }

    // 8-bit RGB or RGBA in strips, the layout this translator writes and most programs
    // do, is read as it is stored, row by row at any size: libtiff's RGBA interface would
    // premultiply the alpha and needs the whole picture.
    bool IsPlainLayout(TIFF* tiff, bool* outAlpha)
    {
        uint16 bits = 0, samples = 0, planar = 0, photometric = 0, extraCount = 0;
        uint16* extraTypes = nullptr;
        TIFFGetFieldDefaulted(tiff, TIFFTAG_BITSPERSAMPLE, &bits);
        TIFFGetFieldDefaulted(tiff, TIFFTAG_SAMPLESPERPIXEL, &samples);
        TIFFGetFieldDefaulted(tiff, TIFFTAG_PLANARCONFIG, &planar);
        TIFFGetFieldDefaulted(tiff, TIFFTAG_EXTRASAMPLES, &extraCount, &extraTypes);
        // This tag has no default, so a file without it is not plain. outAlpha is then left
        // untouched.
        if (!TIFFGetField(tiff, TIFFTAG_PHOTOMETRIC, &photometric))
            return false;
        *outAlpha = samples == 4;
        // Alpha must be the only extra sample and marked as unassociated, meaning not
        // premultiplied; premultiplied files take the RGBA path, which divides the colours back.
        // The count is tested before extraTypes is read.
        return !TIFFIsTiled(tiff) && bits == 8 && planar == PLANARCONFIG_CONTIG
            && photometric == PHOTOMETRIC_RGB
            && (samples == 3 || (samples == 4 && extraCount == 1 && extraTypes[0] == EXTRASAMPLE_UNASSALPHA));
    }

    status_t ReadPlainLayout(TIFF* tiff, uint32 width, uint32 height, bool alpha, PictureBuilder* out)
    {
        size_t samples = alpha ? 4 : 3;
        // TIFFReadScanline writes as many bytes as libtiff computes for a row, so that number must
        // match the buffer: 10 RGB pixels take 30 bytes.
        if (size_t(TIFFScanlineSize(tiff)) != width * samples)
            return B_ILLEGAL_DATA;
        std::vector<uint8> line(width * samples);
        // Rows are read from the top down, because compressed strips can only be decoded in
        // sequence.
        for (uint32 y = 0; y < height; y++) {
            if (TIFFReadScanline(tiff, line.data(), y, 0) < 0)
                return B_ILLEGAL_DATA;
            uint8* pixel = out->Row(y);
            for (uint32 x = 0; x < width; x++, pixel += 4) {
                const uint8* in = &line[x * samples];
                pixel[0] = in[2];
                pixel[1] = in[1];
                pixel[2] = in[0];
                pixel[3] = alpha ? in[3] : 255;
            }
        }
        return B_OK;
    }

    // Every other layout goes through libtiff's RGBA interface, within the held limits. Its
    // colours come premultiplied by alpha; they are divided back, which is exact only for
    // opaque pixels. libtiff is asked for the rows as stored: it only mirrors, and the
    // builder applies the whole orientation.
    status_t ReadThroughRGBA(
        TIFF* tiff, uint32 width, uint32 height, uint16 orientation, bool alpha, PictureBuilder* out)
    {
        // This path holds the whole picture at once, so it has a limit of its own besides the one
        // Begin applies.
        if (!ImageSizeAllowed(width, height))
            return B_ILLEGAL_DATA;
        std::vector<uint32> whole;
        uint32* raster = nullptr;
        if (out->InPlace()) {
            // Here libtiff fills the result's own memory as one block of width * height pixels
            // starting at row 0, and the loop below converts it where it lies.
            raster = reinterpret_cast<uint32*>(out->Row(0));
        } else {
            try {
                whole.resize(size_t(width) * height);
            } catch (const std::bad_alloc&) {
                return B_NO_MEMORY;
            }
            raster = whole.data();
        }
        // Orientations 5 to 8 are 1 to 4 with rows and columns exchanged. Asking for the matching
        // value among 1 to 4, such as 2 for 6, makes libtiff mirror nothing.
        int asStored = orientation > ORIENTATION_BOTLEFT ? orientation - 4 : orientation;
        // The final 0 tells libtiff to carry on after a strip or tile it cannot decode.
        if (!TIFFReadRGBAImageOriented(tiff, width, height, raster, asStored, 0))
            return B_ILLEGAL_DATA;
        for (uint32 y = 0; y < height; y++) {
            const uint8* in = reinterpret_cast<const uint8*>(raster + size_t(y) * width);
            uint8* pixel = out->Row(y);
            for (uint32 x = 0; x < width; x++, pixel += 4, in += 4) {
                // libtiff packs red in the lowest byte; the baseline wants blue first.
                uint8 red = in[0], green = in[1], blue = in[2];
                // All four bytes are read before the first is written, since in and pixel may be
                // the same memory.
                uint32 a = in[3];
                pixel[0] = blue;
                pixel[1] = green;
                pixel[2] = red;
                pixel[3] = uint8(a);
                // Alpha 0 would divide by zero and 255 needs no change. At alpha 128, a stored 64
                // becomes (64 * 255 + 64) / 128 = 128; the cap at 255 catches a colour larger than
                // its alpha.
                if (alpha && a > 0 && a < 255) {
                    for (int c = 0; c < 3; c++)
                        pixel[c] = uint8(min_c<uint32>(255, (pixel[c] * 255 + a / 2) / a));
                }
            }
        }
        return B_OK;
    }

    // Looks only at the directory that opening has loaded, so a file with several pages gives its
    // first one.
    status_t ReadPicture(TIFF* tiff, PictureBuilder* out)
    {
        uint32 width = 0, height = 0;
        uint16 orientation = ORIENTATION_TOPLEFT;
        // libtiff requires 1024 bytes for this message. The text is not used.
        char message[1024];
        if (!TIFFGetField(tiff, TIFFTAG_IMAGEWIDTH, &width)
            || !TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &height) || !TIFFRGBAImageOK(tiff, message))
            return B_ILLEGAL_DATA;
        TIFFGetFieldDefaulted(tiff, TIFFTAG_ORIENTATION, &orientation);
        // A value outside 1 to 8 is read as top left instead of failing the picture.
        if (orientation < ORIENTATION_TOPLEFT || orientation > ORIENTATION_LEFTBOT)
            orientation = ORIENTATION_TOPLEFT;
        bool alpha = false;
        bool plain = IsPlainLayout(tiff, &alpha);
        // IsPlainLayout may have set alpha from the sample count alone. For other layouts any
        // extra sample counts as alpha, so the value is worked out anew.
        if (!plain) {
            uint16 extraCount = 0;
            uint16* extraTypes = nullptr;
            TIFFGetFieldDefaulted(tiff, TIFFTAG_EXTRASAMPLES, &extraCount, &extraTypes);
            alpha = extraCount > 0;
        }
        // Set before Begin and before any Row call, so both paths can ask for rows in stored
        // order.
        out->SetOrientation(OrientationFromTag(orientation));
        status_t status = out->Begin(width, height, alpha);
        if (status != B_OK)
            return status;
        return plain ? ReadPlainLayout(tiff, width, height, alpha, out)
                     : ReadThroughRGBA(tiff, width, height, orientation, alpha, out);
    }

} // namespace

TIFFTranslator::TIFFTranslator()
    : ConfigurableTranslator(kTIFFFormat)
{
}

status_t TIFFTranslator::MakeConfigurationView(BMessage*, BView** outView, BRect* outExtent)
{
    // The control's number is cast directly to Compression and back, so the labels have to keep
    // the numbering of that enum. The lambdas hold this and may run only while the translator
    // exists.
    return SettingsView::Make("TIFF images",
        {
            {SettingControl::kChoice, "compression", "Compression:", 0, 0,
                {"None", "LZW", "Deflate", "PackBits"}, [this] { return int32(GetSettings().compression); },
                [this](int32 value) { SetSettings({TIFFSettings::Compression(value)}); }},
        },
        outView, outExtent);
}

bool TIFFTranslator::Sniff(const uint8* head, size_t length) const
{
    if (length < 4)
        return false;
    // II marks little-endian files and MM big-endian ones, and the version number follows in that
    // byte order: 42 for classic TIFF, 43 for BigTIFF.
    return (memcmp(head, "II", 2) == 0 && (head[2] == 42 || head[2] == 43) && head[3] == 0)
        || (memcmp(head, "MM", 2) == 0 && head[2] == 0 && (head[3] == 42 || head[3] == 43));
}

status_t TIFFTranslator::Decode(const uint8* data, size_t size, PictureBuilder* out)
{
    if (!Sniff(data, size))
        return B_NO_TRANSLATOR;
    BMemoryIO memory(static_cast<const void*>(data), size);
    TIFFStream stream = {&memory, 0};
    // The m turns off memory mapping, in keeping with MapProc.
    TIFF* tiff = OpenStream(&stream, "rm");
    if (tiff == nullptr)
        return B_ILLEGAL_DATA;
    // The status is kept so that the handle is closed on success and on failure alike.
    status_t status = ReadPicture(tiff, out);
    TIFFClose(tiff);
    return status;
}

status_t TIFFTranslator::Encode(const BaselineImage& image, BPositionIO* destination)
{
    // The TIFF may start in the middle of a stream. This position becomes offset 0 for libtiff; a
    // negative one is an error code and is returned as such.
    off_t base = destination->Position();
    if (base < 0)
        return status_t(base);
    TIFFStream stream = {destination, base};
    TIFF* tiff = OpenStream(&stream, "w");
    if (tiff == nullptr)
        return B_ERROR;
    uint16 samples = image.HasAlpha() ? 4 : 3;
    uint16 compression = CompressionTag(GetSettings().compression);
    TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, image.Width());
    TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, image.Height());
    TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, samples);
    TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tiff, TIFFTAG_ORIENTATION, ORIENTATION_TOPLEFT);
    TIFFSetField(tiff, TIFFTAG_COMPRESSION, compression);
    // The predictor stores differences between neighbouring pixels, which suits these two methods.
    // The tag belongs to the codec, so it can be set only after the compression.
    if (compression == COMPRESSION_LZW || compression == COMPRESSION_ADOBE_DEFLATE)
        TIFFSetField(tiff, TIFFTAG_PREDICTOR, PREDICTOR_HORIZONTAL);
    if (image.HasAlpha()) {
        // States that colours are not premultiplied. IsPlainLayout looks for this value when the
        // file is read again.
        uint16 extra = EXTRASAMPLE_UNASSALPHA;
        TIFFSetField(tiff, TIFFTAG_EXTRASAMPLES, 1, &extra);
    }
    // The default strip size is worked out from the row size, so width, samples and bits must be
    // set by now.
    TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, TIFFDefaultStripSize(tiff, 0));

    status_t status = B_OK;
    std::vector<uint8> row(size_t(image.Width()) * samples);
    for (uint32 y = 0; y < image.Height() && status == B_OK; y++) {
        const uint8* pixel = image.Row(y);
        for (uint32 x = 0; x < image.Width(); x++, pixel += 4) {
            uint8* out = &row[size_t(x) * samples];
            // Turns blue first into the red first order that PHOTOMETRIC_RGB calls for. The fourth
            // byte is written only when it is alpha.
            out[0] = pixel[2];
            out[1] = pixel[1];
            out[2] = pixel[0];
            if (samples == 4)
                out[3] = pixel[3];
        }
        if (TIFFWriteScanline(tiff, row.data(), y, 0) < 0)
            status = B_ERROR;
    }
    // TIFFClose returns nothing, so the last strip and the directory are flushed here, where a
    // failed write can still be noticed.
    if (status == B_OK && !TIFFFlush(tiff))
        status = B_ERROR;
    TIFFClose(tiff);
    // libtiff moves about in the stream to fill in offsets, so the position is set to the end for
    // whatever the caller writes next.
    if (status == B_OK)
        destination->Seek(0, SEEK_END);
    return status;
}

} // namespace kit
