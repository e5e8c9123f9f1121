// WebP pictures through libwebp: still pictures, lossy or lossless, with or without
// alpha (animated files are refused). Writing is lossy with the quality setting (0 to
// 100) or lossless, as the settings say; lossless keeps every pixel exactly, including
// the colour of fully transparent ones.
#pragma once

#include "GuardedValue.h"
#include "ImageTranslator.h"

namespace kit {

class WebPTranslator : public ImageTranslator
{
public:
    struct Settings
    {
        int32 quality = 90;
        bool lossless = false;
    };

    WebPTranslator();

    Settings GetSettings() const { return fSettings.Get(); }
    // The quality is clamped to 0..100.
    void SetSettings(const Settings& settings);

    // A view with a control for each setting; changes apply to the saves after them.
    status_t MakeConfigurationView(BMessage* ioExtension, BView** outView, BRect* outExtent) override;

protected:
    bool Sniff(const uint8* head, size_t length) const override;
    status_t Decode(const uint8* data, size_t size, PictureBuilder* out) override;
    status_t Encode(const BaselineImage& image, BPositionIO* destination) override;

private:
    GuardedValue<Settings> fSettings;
};

} // namespace kit
