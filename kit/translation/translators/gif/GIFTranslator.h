// GIF pictures through giflib. Reading takes the first picture of the file, placed on
// the logical screen (clipped to it), with its transparent colour; the parts of the
// screen it does not cover are transparent. Writing makes a GIF89a file with one
// picture and a palette: exact when the picture has at most 256 colours (255 when some
// pixels are transparent), otherwise made by median cut, without dithering. In B_RGBA32
// pictures, pixels with alpha below 128 become transparent.
#pragma once

#include "ImageTranslator.h"

namespace kit {

class GIFTranslator : public ImageTranslator
{
public:
    GIFTranslator();

protected:
    bool Sniff(const uint8* head, size_t length) const override;
    status_t Decode(const uint8* data, size_t size, PictureBuilder* out) override;
    status_t Encode(const BaselineImage& image, BPositionIO* destination) override;
};

} // namespace kit
