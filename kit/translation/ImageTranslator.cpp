/*
 * Carries a picture from a source stream to a destination by way of a BaselineImage held in
 * memory. Identify and Translate share SourceType, which looks at the first bytes of the stream to
 * tell the baseline format from the translator's own. Translate then reads a baseline stream
 * directly, or loads the whole file and has the subclass's Decode fill a PictureBuilder, whose
 * Finish yields the image. That image is written out as a baseline stream or passed to the
 * subclass's Encode.
 */
#include "ImageTranslator.h"

#include <Errors.h>
#include <Message.h>

#include <stdio.h>
#include <string.h>

#include <new>
#include <vector>

#include "ImageLimits.h"

namespace kit {

const char* const kFitWidthField = "fit width";
const char* const kFitHeightField = "fit height";

namespace {

    // Reads one bound from the message. No message, a missing field and a negative value all give
    // 0, which PictureBuilder takes as no bound on that side.
    uint32 FitField(const BMessage* ioExtension, const char* name)
    {
        int32 value = 0;
        if (ioExtension == nullptr || ioExtension->FindInt32(name, &value) != B_OK || value < 0)
            return 0;
        return uint32(value);
    }

    translation_format MakeFormat(
        uint32 type, float quality, float capability, const char* mime, const char* name)
    {
        translation_format format = {};
        format.type = type;
        format.group = B_TRANSLATOR_BITMAP;
        format.quality = quality;
        format.capability = capability;
        // snprintf cuts a text too long for the fixed array and still terminates it.
        snprintf(format.MIME, sizeof(format.MIME), "%s", mime);
        snprintf(format.name, sizeof(format.name), "%s", name);
        return format;
    }

    void FillInfo(const translation_format& format, translator_info* info)
    {
        *info = translator_info {};
        info->type = format.type;
        info->group = format.group;
        info->quality = format.quality;
        info->capability = format.capability;
        // The copies below move whole arrays, terminators included, so the sizes on both sides
        // must agree.
        static_assert(sizeof(info->name) == sizeof(format.name) && sizeof(info->MIME) == sizeof(format.MIME));
        memcpy(info->name, format.name, sizeof(info->name));
        memcpy(info->MIME, format.MIME, sizeof(info->MIME));
    }

    // The rest of the stream from its position, in memory.
    status_t ReadRemainder(BPositionIO* source, std::vector<uint8>* outData)
    {
        // A negative position is itself an error code and is returned as the status.
        off_t start = source->Position();
        off_t size = 0;
        status_t status = start < 0 ? status_t(start) : source->GetSize(&size);
        if (status != B_OK)
            return status;
        if (size <= start)
            return B_ILLEGAL_DATA;
        // Checked before the buffer is resized, so an oversized file costs no memory. The
        // subtraction is positive here, which makes the cast to unsigned exact.
        if (uint64(size - start) > kMaxEncodedBytes)
            return B_ILLEGAL_DATA;
        try {
            outData->resize(size_t(size - start));
        } catch (const std::bad_alloc&) {
            return B_NO_MEMORY;
        }
        size_t got = 0;
        status = source->ReadAtExactly(start, outData->data(), outData->size(), &got);
        // A short read is accepted: the buffer is then trimmed to what arrived, and the decoder
        // judges whether that is enough.
        if (status != B_OK && status != B_PARTIAL_READ)
            return status;
        outData->resize(got);
        // Reading at an offset does not move the stream, so the position is advanced by hand past
        // the bytes taken: from start 10 with 90 bytes read, to 100.
        source->Seek(start + off_t(got), SEEK_SET);
        return B_OK;
    }

} // namespace

// The order matters: Identify reports entry 0 for the translator's own format and entry 1 for the
// baseline.
ImageFormatList::ImageFormatList(const ImageFormat& format)
    : formats {MakeFormat(format.type, format.quality, format.capability, format.mime, format.formatName),
        MakeFormat(B_TRANSLATOR_BITMAP, 0.4f, 0.6f, B_TRANSLATOR_BITMAP_MIME_TYPE, "Baseline bitmap")}
{
}

FormatTranslator::FormatTranslator(const ImageFormat& format)
    : fFormat(format)
    , fFormats(format)
{
}

const translation_format* FormatTranslator::InputFormats(int32* outCount) const
{
    if (outCount != nullptr)
        *outCount = ImageFormatList::kCount;
    return fFormats.formats;
}

const translation_format* FormatTranslator::OutputFormats(int32* outCount) const
{
    if (outCount != nullptr)
        *outCount = ImageFormatList::kCount;
    return fFormats.formats;
}

ImageTranslator::ImageTranslator(const ImageFormat& format)
    : FormatTranslator(format)
{
}

// Returns the translator's own type, the baseline type, or 0 for neither. The bytes are read at an
// offset, so the stream stays where it was for the read that follows. The status of the read is
// not needed, since a short file is judged by the count in got.
uint32 ImageTranslator::SourceType(BPositionIO* source)
{
    off_t start = source->Position();
    if (start < 0)
        return 0;
    uint8 head[kSniffLength];
    size_t got = 0;
    source->ReadAtExactly(start, head, sizeof(head), &got);
    // A stream with the baseline magic is a baseline stream; whether its header holds
    // together is for reading it to say (B_ILLEGAL_DATA rather than B_NO_TRANSLATOR).
    if (got >= B_TRANSLATOR_BITMAP_HEADER_SIZE
        && BaselineImage::ParseHeader(head, nullptr, nullptr, nullptr) != B_NO_TRANSLATOR)
        return B_TRANSLATOR_BITMAP;
    if (got > 0 && Sniff(head, got))
        return fFormat.type;
    return 0;
}

status_t ImageTranslator::Identify(
    BPositionIO* source, const translation_format*, BMessage*, translator_info* outInfo, uint32 outType)
{
    if (source == nullptr || outInfo == nullptr)
        return B_BAD_VALUE;
    // An output type of 0 asks for the default, the baseline bitmap.
    if (outType == 0)
        outType = B_TRANSLATOR_BITMAP;
    if (outType != B_TRANSLATOR_BITMAP && outType != fFormat.type)
        return B_NO_TRANSLATOR;
    uint32 type = SourceType(source);
    if (type == 0)
        return B_NO_TRANSLATOR;
    FillInfo(type == fFormat.type ? fFormats.formats[0] : fFormats.formats[1], outInfo);
    return B_OK;
}

status_t ImageTranslator::Translate(BPositionIO* source, const translator_info* info, BMessage* ioExtension,
    uint32 outType, BPositionIO* destination)
{
    if (source == nullptr || destination == nullptr)
        return B_BAD_VALUE;
    if (outType == 0)
        outType = B_TRANSLATOR_BITMAP;
    if (outType != B_TRANSLATOR_BITMAP && outType != fFormat.type)
        return B_NO_TRANSLATOR;
    // A type given by the caller is used without sniffing the stream; a null info or a type of 0
    // makes the stream decide.
    uint32 inType = info != nullptr && info->type != 0 ? info->type : SourceType(source);

    BaselineImage image;
    status_t status;
    if (inType == B_TRANSLATOR_BITMAP) {
        status = image.Read(source);
    } else if (inType == fFormat.type) {
        // The encoded bytes and the builder live only in this branch, so their memory is released
        // before the picture is written.
        std::vector<uint8> data;
        status = ReadRemainder(source, &data);
        // The fit bounds act only here; a baseline source is read at its full size.
        PictureBuilder builder(FitField(ioExtension, kFitWidthField), FitField(ioExtension, kFitHeightField));
        if (status == B_OK)
            status = Decode(data.data(), data.size(), &builder);
        if (status == B_OK)
            status = builder.Finish(&image);
    } else {
        return B_NO_TRANSLATOR;
    }
    // The destination is first touched after this check, so a failed read writes nothing to it.
    if (status != B_OK)
        return status;
    // Equal input and output types still go through the decoded picture: a file saved to its own
    // format is encoded anew.
    return outType == B_TRANSLATOR_BITMAP ? image.Write(destination) : Encode(image, destination);
}

} // namespace kit
