#include "PictureBuilder.h"

#include <Errors.h>

#include <string.h>

#include <algorithm>
#include <new>

#include "ImageLimits.h"

namespace kit {

namespace {

    // Whether the stored columns, and the stored rows, run against the seen axis they
    // become.
    bool ColumnsReversed(Orientation orientation)
    {
        switch (orientation) {
        case Orientation::kTopRight:
        case Orientation::kBottomRight:
        case Orientation::kRightBottom:
        case Orientation::kLeftBottom:
            return true;
        default:
            return false;
        }
    }

    bool RowsReversed(Orientation orientation)
    {
        switch (orientation) {
        case Orientation::kBottomRight:
        case Orientation::kBottomLeft:
        case Orientation::kRightTop:
        case Orientation::kRightBottom:
            return true;
        default:
            return false;
        }
    }

} // namespace

Orientation OrientationFromTag(uint32 value)
{
    return value >= 1 && value <= 8 ? Orientation(value) : Orientation::kTopLeft;
}

void PictureBuilder::AxisMap::Make(uint32 storedLength, uint32 resultLength, bool reversed)
{
    first.resize(storedLength);
    weight.resize(2 * size_t(storedLength));
    // Result pixel k covers the stored span [k * scale, (k + 1) * scale); a stored pixel
    // adds to each result pixel the share of itself that lies inside it, divided by the
    // span so that the result is the span's mean: the box filter of the painter.
    const double scale = double(storedLength) / double(resultLength);
    for (uint32 i = 0; i < storedLength; i++) {
        uint32 p = reversed ? storedLength - 1 - i : i;
        uint32 k = uint32(uint64(p) * resultLength / storedLength);
        // The last result pixel takes all that is left, whatever the rounding.
        double boundary = double(k + 1) * scale;
        double inside = k + 1 >= resultLength || boundary >= p + 1 ? 1.0 : boundary - p;
        first[i] = k;
        weight[2 * i] = float(inside / scale);
        weight[2 * i + 1] = float((1.0 - inside) / scale);
    }
}

PictureBuilder::PictureBuilder(uint32 fitWidth, uint32 fitHeight)
    : fFitWidth(fitWidth)
    , fFitHeight(fitHeight)
{
}

status_t PictureBuilder::Begin(uint32 width, uint32 height, bool hasAlpha)
{
    if (width == 0 || height == 0 || width > kMaxSourceSide || height > kMaxSourceSide)
        return B_ILLEGAL_DATA;
    uint32 seenWidth = _Transposed() ? height : width;
    uint32 seenHeight = _Transposed() ? width : height;
    uint32 resultWidth = fFitWidth > 0 && seenWidth > fFitWidth ? fFitWidth : seenWidth;
    uint32 resultHeight = fFitHeight > 0 && seenHeight > fFitHeight ? fFitHeight : seenHeight;
    status_t status = fImage.Allocate(resultWidth, resultHeight, hasAlpha);
    if (status != B_OK)
        return status;
    fWidth = width;
    fHeight = height;
    fHasAlpha = hasAlpha;
    fCurrent = -1;
    try {
        fSums.clear();
        if (resultWidth != seenWidth || resultHeight != seenHeight) {
            fSums.assign(size_t(resultWidth) * resultHeight * 4, 0.0f);
            uint32 along = _Transposed() ? resultHeight : resultWidth;
            uint32 across = _Transposed() ? resultWidth : resultHeight;
            fLine.assign(size_t(along) * 4, 0.0f);
            fAlong.Make(width, along, ColumnsReversed(fOrientation));
            fAcross.Make(height, across, RowsReversed(fOrientation));
        }
        if (!_Identity()) {
            fRow.assign(size_t(width) * 4, 0);
            fDone.assign(height, false);
        }
    } catch (const std::bad_alloc&) {
        return B_NO_MEMORY;
    }
    return B_OK;
}

uint8* PictureBuilder::Row(uint32 y)
{
    if (_Identity())
        return fImage.Row(y);
    if (int64(y) != fCurrent) {
        _Commit();
        fCurrent = y;
        memset(fRow.data(), 0, fRow.size());
    }
    return fRow.data();
}

void PictureBuilder::_Commit()
{
    if (fCurrent < 0 || fDone[size_t(fCurrent)])
        return;
    fDone[size_t(fCurrent)] = true;
    if (fSums.empty())
        _Place(fRow.data(), uint32(fCurrent));
    else
        _Accumulate(fRow.data(), uint32(fCurrent));
}

void PictureBuilder::_Place(const uint8* row, uint32 y)
{
    bool columnsReversed = ColumnsReversed(fOrientation);
    uint32 across = RowsReversed(fOrientation) ? fHeight - 1 - y : y;
    for (uint32 x = 0; x < fWidth; x++) {
        uint32 along = columnsReversed ? fWidth - 1 - x : x;
        uint8* out
            = _Transposed() ? fImage.Row(along) + 4 * size_t(across) : fImage.Row(across) + 4 * size_t(along);
        memcpy(out, row + 4 * size_t(x), 4);
    }
}

void PictureBuilder::_Accumulate(const uint8* row, uint32 y)
{
    // Along the row first, into one line of the result's axis ...
    float* line = fLine.data();
    memset(line, 0, fLine.size() * sizeof(float));
    for (uint32 x = 0; x < fWidth; x++) {
        float* at = line + 4 * size_t(fAlong.first[x]);
        float w0 = fAlong.weight[2 * size_t(x)], w1 = fAlong.weight[2 * size_t(x) + 1];
        const uint8* pixel = row + 4 * size_t(x);
        for (int c = 0; c < 4; c++)
            at[c] += w0 * pixel[c];
        if (w1 > 0) {
            for (int c = 0; c < 4; c++)
                at[4 + c] += w1 * pixel[c];
        }
    }
    // ... then that line into the one or two result lines the stored row covers.
    size_t length = fLine.size() / 4;
    size_t resultWidth = fImage.Width();
    uint32 first = fAcross.first[y];
    for (int part = 0; part < 2; part++) {
        float w = fAcross.weight[2 * size_t(y) + part];
        if (w <= 0)
            continue;
        size_t q = first + part;
        for (size_t k = 0; k < length; k++) {
            float* sum = fSums.data() + 4 * (_Transposed() ? k * resultWidth + q : q * resultWidth + k);
            for (int c = 0; c < 4; c++)
                sum[c] += w * line[4 * k + c];
        }
    }
}

status_t PictureBuilder::Finish(BaselineImage* outImage)
{
    if (fImage.Width() == 0)
        return B_NO_INIT;
    _Commit();
    fCurrent = -1;
    if (!fSums.empty()) {
        const float* sum = fSums.data();
        for (uint32 y = 0; y < fImage.Height(); y++) {
            uint8* out = fImage.Row(y);
            for (size_t i = 0; i < fImage.BytesPerRow(); i++, sum++)
                out[i] = uint8(std::clamp(*sum, 0.0f, 255.0f) + 0.5f);
        }
        std::vector<float>().swap(fSums);
    }
    if (!fHasAlpha) {
        for (uint32 y = 0; y < fImage.Height(); y++) {
            uint8* row = fImage.Row(y);
            for (uint32 x = 0; x < fImage.Width(); x++)
                row[4 * x + 3] = 255;
        }
    }
    *outImage = std::move(fImage);
    return B_OK;
}

} // namespace kit
