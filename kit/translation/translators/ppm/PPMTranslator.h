// Netpbm pictures: PBM, PGM and PPM, plain (ASCII) and raw, with any maximum sample
// value up to 65535. Writing gives a raw PPM (P6) with 8-bit samples; alpha is dropped.
#pragma once

#include "ImageTranslator.h"

namespace kit {

class PPMTranslator : public ImageTranslator
{
public:
    PPMTranslator();

protected:
    bool Sniff(const uint8* head, size_t length) const override;
    status_t Decode(const uint8* data, size_t size, PictureBuilder* out) override;
    status_t Encode(const BaselineImage& image, BPositionIO* destination) override;
};

} // namespace kit
