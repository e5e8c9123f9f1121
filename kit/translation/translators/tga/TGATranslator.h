// Truevision TGA pictures. Reading accepts colour-mapped (8-bit indexes into 15/16/24/
// 32-bit colours), true-colour (15, 16, 24, 32 bits) and 8-bit grey pictures, each
// uncompressed or run-length encoded, in any of the four origins; the alpha bits the
// header announces become B_RGBA32. Writing, uncompressed or run-length encoded as the
// setting says, gives a TGA 2.0 file with its origin at the top left: 24 bits a pixel
// for B_RGB32 (whose alpha byte means nothing, so the file is opaque) and 32 bits with 8
// alpha bits for B_RGBA32.
#pragma once

#include "ConfigurableTranslator.h"

namespace kit {

struct TGASettings
{
    bool rle = false;
};

class TGATranslator : public ConfigurableTranslator<TGASettings>
{
public:
    TGATranslator();

    status_t MakeConfigurationView(BMessage* ioExtension, BView** outView, BRect* outExtent) override;

protected:
    bool Sniff(const uint8* head, size_t length) const override;
    status_t Decode(const uint8* data, size_t size, PictureBuilder* out) override;
    status_t Encode(const BaselineImage& image, BPositionIO* destination) override;
};

} // namespace kit
