// JPEG pictures through libjpeg-turbo. Reading accepts baseline and progressive files in
// grey, YCbCr, RGB, CMYK and YCCK; the result is always B_RGB32. A file cut short keeps
// what could be decoded (the rest grey), as libjpeg does; more than kMaxScans
// progressive scans are refused, which keeps a crafted file from decoding for minutes.
// Writing uses the quality setting (0 to 100); alpha is dropped.
#pragma once

#include "ConfigurableTranslator.h"

namespace kit {

struct JPEGSettings
{
    int32 quality = 90;

    JPEGSettings Checked() const { return {CheckedQuality(quality)}; }
};

class JPEGTranslator : public ConfigurableTranslator<JPEGSettings>
{
public:
    static const int kMaxScans = 500;

    JPEGTranslator();

    status_t MakeConfigurationView(BMessage* ioExtension, BView** outView, BRect* outExtent) override;

protected:
    bool Sniff(const uint8* head, size_t length) const override;
    status_t Decode(const uint8* data, size_t size, PictureBuilder* out) override;
    status_t Encode(const BaselineImage& image, BPositionIO* destination) override;
};

} // namespace kit
