// WebP pictures through libwebp: still pictures, lossy or lossless, with or without
// alpha (animated files are refused). Writing is lossy with the quality setting (0 to
// 100) or lossless, as the settings say; lossless keeps every pixel exactly, including
// the colour of fully transparent ones.
#pragma once

#include "ConfigurableTranslator.h"

namespace kit {

struct WebPSettings
{
    int32 quality = 90;
    bool lossless = false;

    WebPSettings Checked() const { return {CheckedQuality(quality), lossless}; }
};

class WebPTranslator : public ConfigurableTranslator<WebPSettings>
{
public:
    WebPTranslator();

    status_t MakeConfigurationView(BMessage* ioExtension, BView** outView, BRect* outExtent) override;

protected:
    bool Sniff(const uint8* head, size_t length) const override;
    status_t Decode(const uint8* data, size_t size, PictureBuilder* out) override;
    status_t Encode(const BaselineImage& image, BPositionIO* destination) override;
};

} // namespace kit
