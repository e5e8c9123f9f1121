// PNG pictures through libpng. Reading accepts every colour type and bit depth (16-bit
// samples are reduced to 8 bits); a picture with an alpha channel or a transparent
// colour becomes B_RGBA32, others B_RGB32. Writing gives 8-bit RGB for B_RGB32 and RGBA
// for B_RGBA32, Adam7-interlaced when the setting says so.
#pragma once

#include "ConfigurableTranslator.h"

namespace kit {

struct PNGSettings
{
    bool interlaced = false;
};

class PNGTranslator : public ConfigurableTranslator<PNGSettings>
{
public:
    PNGTranslator();

    status_t MakeConfigurationView(BMessage* ioExtension, BView** outView, BRect* outExtent) override;

protected:
    bool Sniff(const uint8* head, size_t length) const override;
    status_t Decode(const uint8* data, size_t size, PictureBuilder* out) override;
    status_t Encode(const BaselineImage& image, BPositionIO* destination) override;
};

} // namespace kit
