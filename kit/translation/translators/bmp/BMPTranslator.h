// Windows and OS/2 bitmap (BMP) pictures. Reading accepts every header version (12 to
// 124 bytes), 1, 2, 4 and 8 bits a pixel with a palette (8 and 4 also run-length
// encoded), 16 and 32 bits with bit fields, and 24 bits; top-down and bottom-up. An
// alpha bit field makes the picture B_RGBA32; 32-bit pictures without one are opaque.
// Writing gives 24-bit pictures for B_RGB32 and 32-bit pictures with an alpha field
// (a version 4 header) for B_RGBA32, bottom-up as usual.
#pragma once

#include "ImageTranslator.h"

namespace kit {

class BMPTranslator : public ImageTranslator
{
public:
    BMPTranslator();

protected:
    bool Sniff(const uint8* head, size_t length) const override;
    status_t Decode(const uint8* data, size_t size, PictureBuilder* out) override;
    status_t Encode(const BaselineImage& image, BPositionIO* destination) override;
};

} // namespace kit
