// PNG pictures through libpng. Reading accepts every colour type and bit depth (16-bit
// samples are reduced to 8 bits); a picture with an alpha channel or a transparent
// colour becomes B_RGBA32, others B_RGB32. Writing gives 8-bit RGB for B_RGB32 and RGBA
// for B_RGBA32, Adam7-interlaced when the setting says so.
#pragma once

#include "GuardedValue.h"
#include "ImageTranslator.h"

namespace kit {

class PNGTranslator : public ImageTranslator
{
public:
    struct Settings
    {
        bool interlaced = false;
    };

    PNGTranslator();

    Settings GetSettings() const { return fSettings.Get(); }
    void SetSettings(const Settings& settings) { fSettings.Set(settings); }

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
