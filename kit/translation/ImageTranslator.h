// The common frame of the bitmap translators. Each handles one file format and the
// baseline bitmap stream: it reads its format into the baseline stream and writes the
// baseline stream in its format. A format only supplies the three steps below; this
// class does the identification, the format tables and the streams.
#pragma once

#include <Translator.h>

#include "BaselineImage.h"
#include "PictureBuilder.h"

namespace kit {

// The int32 fields of a Translate call's ioExtension that bound the picture read into the
// baseline format, in pixels: a longer side is box filtered down to them while the file
// is read, which lets pictures larger than the held limits be read for showing.
extern const char* const kFitWidthField;
extern const char* const kFitHeightField;

struct ImageFormat
{
    uint32 type;
    const char* mime;
    const char* formatName; // the format's name in menus, "PNG image"
    const char* translatorName; // "PNG images"
    const char* translatorInfo;
    int32 version;
    float quality;
    float capability;
};

// A format's entries in a translator's lists of formats: the format itself, then the
// baseline bitmap.
struct ImageFormatList
{
    explicit ImageFormatList(const ImageFormat& format);

    static constexpr int32 kCount = 2;
    translation_format formats[kCount];
};

// A translator of one format, named and listed as its description says: inputs the format,
// then the baseline; outputs the same, in that order.
class FormatTranslator : public BTranslator
{
public:
    explicit FormatTranslator(const ImageFormat& format);

    const char* TranslatorName() const override { return fFormat.translatorName; }
    const char* TranslatorInfo() const override { return fFormat.translatorInfo; }
    int32 TranslatorVersion() const override { return fFormat.version; }
    const translation_format* InputFormats(int32* outCount) const override;
    const translation_format* OutputFormats(int32* outCount) const override;

protected:
    const ImageFormat fFormat;
    const ImageFormatList fFormats;
};

class ImageTranslator : public FormatTranslator
{
public:
    explicit ImageTranslator(const ImageFormat& format);

    status_t Identify(BPositionIO* source, const translation_format* hint, BMessage* ioExtension,
        translator_info* outInfo, uint32 outType) override;
    status_t Translate(BPositionIO* source, const translator_info* info, BMessage* ioExtension,
        uint32 outType, BPositionIO* destination) override;

protected:
    // How many bytes of the stream Sniff is shown at most.
    static const size_t kSniffLength = 64;

    // Whether the stream's first bytes look like this format.
    virtual bool Sniff(const uint8* head, size_t length) const = 0;
    // Decodes a whole file held in memory into the builder, with the file's orientation.
    // B_ILLEGAL_DATA for damaged data or a picture beyond the limits of ImageLimits.h.
    virtual status_t Decode(const uint8* data, size_t size, PictureBuilder* out) = 0;
    // Encodes the picture, with the settings in force, at the destination's position.
    virtual status_t Encode(const BaselineImage& image, BPositionIO* destination) = 0;

private:
    uint32 SourceType(BPositionIO* source);
};

} // namespace kit
