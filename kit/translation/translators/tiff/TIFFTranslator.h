// TIFF pictures through libtiff. Reading takes the first picture of the file, in any
// photometric interpretation and layout that libtiff's RGBA interface handles (strips
// or tiles, 1 to 16 bits a sample, palette, grey, RGB, CMYK, YCbCr); extra alpha
// samples become B_RGBA32. Writing gives 8-bit RGB (or RGBA with unassociated alpha for
// B_RGBA32) in the compression of the setting.
#pragma once

#include "ConfigurableTranslator.h"

namespace kit {

struct TIFFSettings
{
    enum Compression { kNone, kLZW, kDeflate, kPackBits };
    Compression compression = kLZW;
};

class TIFFTranslator : public ConfigurableTranslator<TIFFSettings>
{
public:
    TIFFTranslator();

    status_t MakeConfigurationView(BMessage* ioExtension, BView** outView, BRect* outExtent) override;

protected:
    bool Sniff(const uint8* head, size_t length) const override;
    status_t Decode(const uint8* data, size_t size, PictureBuilder* out) override;
    status_t Encode(const BaselineImage& image, BPositionIO* destination) override;
};

} // namespace kit
