/*
 * Reads and writes still WebP pictures through libwebp, with both settings edited in a settings
 * view. Decoding checks the signature, reads the picture's features, asks the builder for its
 * target size and has libwebp write BGRA pixels straight into the builder's rows. Encoding imports
 * the image into a libwebp picture, compresses it into memory and only then sends the bytes to the
 * destination.
 */
#include "WebPTranslator.h"

#include "CodecFormats.h"

#include <Errors.h>
#include <Rect.h>

#include <string.h>

#include <webp/decode.h>
#include <webp/encode.h>

#include "ImageLimits.h"
#include "SettingsView.h"

namespace kit {

WebPTranslator::WebPTranslator()
    : ConfigurableTranslator(kWebPFormat)
{
}

status_t WebPTranslator::MakeConfigurationView(BMessage*, BView** outView, BRect* outExtent)
{
    return SettingsView::Make("WebP images",
        {
            {SettingControl::kNumber, "quality", "Quality", 0, 100, {},
                [this] { return GetSettings().quality; },
                [this](int32 value) {
                    // Settings are replaced as a whole, so each setter carries over the present
                    // value of the other field.
                    SetSettings({value, GetSettings().lossless});
                }},
            {SettingControl::kSwitch, "lossless", "Lossless", 0, 1, {},
                [this] { return int32(GetSettings().lossless); },
                [this](int32 value) {
                    SetSettings({GetSettings().quality, value != 0});
                }},
        },
        outView, outExtent);
}

bool WebPTranslator::Sniff(const uint8* head, size_t length) const
{
    // The length is tested first, so that both comparisons stay within the head; bytes 4 to 7 hold
    // the RIFF size and may be anything.
    return length >= 12 && memcmp(head, "RIFF", 4) == 0 && memcmp(head + 8, "WEBP", 4) == 0;
}

status_t WebPTranslator::Decode(const uint8* data, size_t size, PictureBuilder* out)
{
    if (!Sniff(data, size))
        return B_NO_TRANSLATOR;
    WebPDecoderConfig config;
    if (!WebPInitDecoderConfig(&config) || WebPGetFeatures(data, size, &config.input) != VP8_STATUS_OK
        || config.input.has_animation)
        return B_ILLEGAL_DATA;
    // libwebp reduces a picture larger than it is wanted while decoding, averaging the
    // pixels each result pixel covers; the builder then has nothing left to reduce.
    uint32 width = uint32(config.input.width), height = uint32(config.input.height);
    uint32 fitWidth = out->StoredFitWidth(), fitHeight = out->StoredFitHeight();
    // A fit of 0 sets no limit, and a side is never enlarged: with a fit of 1000, a width of 4000
    // becomes 1000 and one of 800 stays.
    uint32 resultWidth = fitWidth > 0 && width > fitWidth ? fitWidth : width;
    uint32 resultHeight = fitHeight > 0 && height > fitHeight ? fitHeight : height;
    status_t status = out->Begin(resultWidth, resultHeight, config.input.has_alpha);
    if (status != B_OK)
        return status;
    // libwebp needs real memory to write to, so a builder that can't offer its rows in place is
    // refused.
    if (!out->InPlace())
        return B_ERROR;
    config.options.use_scaling = resultWidth != width || resultHeight != height;
    config.options.scaled_width = int(resultWidth);
    config.options.scaled_height = int(resultHeight);
    config.output.colorspace = MODE_BGRA;
    // The pixels belong to the builder, so WebPFreeDecBuffer leaves them alone. The stride and
    // size take the rows to follow one another from Row(0) without gaps.
    config.output.is_external_memory = 1;
    config.output.u.RGBA.rgba = out->Row(0);
    config.output.u.RGBA.stride = int(resultWidth * 4);
    config.output.u.RGBA.size = size_t(resultWidth) * resultHeight * 4;
    VP8StatusCode result = WebPDecode(data, size, &config);
    WebPFreeDecBuffer(&config.output);
    return result == VP8_STATUS_OK ? B_OK : B_ILLEGAL_DATA;
}

status_t WebPTranslator::Encode(const BaselineImage& image, BPositionIO* destination)
{
    Settings settings = GetSettings();
    WebPConfig config;
    WebPPicture picture;
    if (!WebPConfigInit(&config) || !WebPPictureInit(&picture))
        return B_ERROR;
    config.quality = float(settings.quality);
    config.lossless = settings.lossless ? 1 : 0;
    // Without this flag the encoder may change the colour hidden under fully transparent pixels.
    config.exact = settings.lossless ? 1 : 0;
    // Keeps the import in ARGB; the YUV form would lose colour detail before lossless coding
    // began.
    picture.use_argb = 1;
    picture.width = int(image.Width());
    picture.height = int(image.Height());
    int stride = int(image.BytesPerRow());
    int imported = image.HasAlpha() ? WebPPictureImportBGRA(&picture, image.Row(0), stride)
                                    : WebPPictureImportBGRX(&picture, image.Row(0), stride);
    if (!imported) {
        WebPPictureFree(&picture);
        return B_NO_MEMORY;
    }
    WebPMemoryWriter writer;
    WebPMemoryWriterInit(&writer);
    picture.writer = WebPMemoryWrite;
    picture.custom_ptr = &writer;
    status_t status = WebPEncode(&config, &picture) ? B_OK : B_ERROR;
    // A side beyond the format's limit of 16383 pixels is reported apart from other encoder
    // failures.
    if (picture.error_code == VP8_ENC_ERROR_BAD_DIMENSION)
        status = B_NOT_SUPPORTED;
    if (status == B_OK)
        status = destination->WriteExactly(writer.mem, writer.size);
    WebPMemoryWriterClear(&writer);
    WebPPictureFree(&picture);
    return status;
}

} // namespace kit
