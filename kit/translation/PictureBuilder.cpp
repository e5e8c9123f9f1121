/*
 * Assembles a picture from decoded rows, turning it to its seen orientation and shrinking it by
 * box filter as the rows arrive. Begin fixes the result's size and prepares the buffers; _StartRow
 * hands out a row to fill and first commits the one before it; Finish commits the last row and
 * gives the image away. A committed row is either copied to its place by _Place or added to float
 * sums by _Accumulate, and a non-empty fSums is what selects the second way. With _Identity() the
 * rows are written straight into the image and need no commit.
 */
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
        // Columns and rows are stored axes, not seen ones. For kRightTop only the rows are
        // reversed: the first stored row becomes the rightmost seen column.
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
    // Values outside 1 to 8, such as 0 or 9, count as an upright picture.
    return value >= 1 && value <= 8 ? Orientation(value) : Orientation::kTopLeft;
}

// For each result pixel, finds the stored pixels it covers: a run [begin, end) of whole ones,
// weighted by inner, and at most one partly covered pixel at each end, with -1 for none. The
// weights of a result pixel add up to 1. The result must not be longer than the stored axis, which
// Begin ensures.
void PictureBuilder::AlongMap::Make(uint32 storedLength, uint32 resultLength, bool reversed)
{
    // Positions count along the result axis; a reversed axis reads stored pixel
    // L - 1 - p at position p. The arithmetic is exact: k * L / R in integers.
    const uint64 L = storedLength, R = resultLength;
    auto stored = [&](uint64 position) { return uint32(reversed ? L - 1 - position : position); };
    inner = float(double(R) / double(L));
    begin.resize(resultLength);
    end.resize(resultLength);
    low.assign(resultLength, -1);
    high.assign(resultLength, -1);
    lowWeight.assign(resultLength, 0);
    highWeight.assign(resultLength, 0);
    // With L = 5 and R = 2, pixel 0 takes positions 0 and 1 at 0.4 each and position 2 at 0.2;
    // pixel 1 takes position 2 at 0.2, then 3 and 4 at 0.4 each.
    for (uint64 k = 0; k < R; k++) {
        uint64 from = k * L / R, fromRest = k * L % R;
        uint64 to = (k + 1) * L / R, toRest = (k + 1) * L % R;
        uint64 first = from + (fromRest != 0);
        if (fromRest != 0) {
            low[k] = int32(stored(from));
            lowWeight[k] = float(double(R - fromRest) / double(L));
        }
        if (toRest != 0) {
            high[k] = int32(stored(to));
            highWeight[k] = float(double(toRest) / double(L));
        }
        // A reversed run is mirrored as a half-open range: positions [0, 2) of 5 become stored
        // pixels [3, 5).
        begin[k] = reversed ? uint32(L - to) : uint32(first);
        end[k] = reversed ? uint32(L - first) : uint32(to);
    }
}

// The opposite view of the same filter: for each stored row, the first result line it touches and
// its weights in that line and the next. Rows can thus be added in whatever order they come. The
// result must not be longer than the stored axis, or a row could touch more than two lines.
void PictureBuilder::AcrossMap::Make(uint32 storedLength, uint32 resultLength, bool reversed)
{
    const uint64 L = storedLength, R = resultLength;
    first.resize(storedLength);
    weight.resize(2 * size_t(storedLength));
    for (uint64 i = 0; i < L; i++) {
        uint64 p = reversed ? L - 1 - i : i;
        uint64 k = p * R / L;
        // The share of [p, p + 1) inside [k * L / R, (k + 1) * L / R), over L / R.
        uint64 inside = (k + 1) * L >= (p + 1) * R ? R : (k + 1) * L - p * R;
        first[i] = uint32(k);
        weight[2 * i] = float(double(inside) / double(L));
        weight[2 * i + 1] = float(double(R - inside) / double(L));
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
    // The fit bounds refer to the picture as seen, so the sides are swapped before they apply.
    // Each side is bounded by itself: 4000 x 3000 with a fit width of 1000 and no fit height
    // becomes 1000 x 3000.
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
        // Emptied even when no scaling follows, because later steps read an empty fSums as "not
        // scaled".
        fSums.clear();
        if (resultWidth != seenWidth || resultHeight != seenHeight) {
            fSums.assign(size_t(resultWidth) * resultHeight * 4, 0.0f);
            // "Along" is the result side that a stored row runs on, "across" the one that
            // successive rows run on; a transposed picture exchanges them.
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

// The returned row stays valid until the next call, which commits it when it is buffered, so the
// caller must have filled it by then.
uint8* PictureBuilder::_StartRow(uint32 y)
{
    _Commit();
    fCurrent = y;
    if (_Identity()) {
        fCurrentRow = fImage.Row(y);
    } else {
        // Pixels the decoder leaves out become 0 instead of repeating the previous row.
        memset(fRow.data(), 0, fRow.size());
        fCurrentRow = fRow.data();
    }
    return fCurrentRow;
}

void PictureBuilder::_Commit()
{
    // A row delivered again is ignored after its first commit; adding it twice would make its part
    // of a scaled picture too bright.
    if (fCurrent < 0 || _Identity() || fDone[size_t(fCurrent)])
        return;
    fDone[size_t(fCurrent)] = true;
    if (fSums.empty())
        _Place(fRow.data(), uint32(fCurrent));
    else
        _Accumulate(fRow.data(), uint32(fCurrent));
}

// Copies a stored row unscaled into the image, as a seen column if transposed. In a reversed row
// of width 4, x = 0 lands at 3.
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
    size_t length = fLine.size() / 4;
    for (size_t k = 0; k < length; k++) {
        // Integer sums are exact and cannot overflow: at most 65535 pixels of 255 make 16711425,
        // which a float also holds exactly.
        uint32 whole[4] = {};
        for (uint32 x = fAlong.begin[k]; x < fAlong.end[k]; x++) {
            const uint8* pixel = row + 4 * size_t(x);
            for (int c = 0; c < 4; c++)
                whole[c] += pixel[c];
        }
        const uint8* low = fAlong.low[k] >= 0 ? row + 4 * size_t(fAlong.low[k]) : nullptr;
        const uint8* high = fAlong.high[k] >= 0 ? row + 4 * size_t(fAlong.high[k]) : nullptr;
        for (int c = 0; c < 4; c++) {
            float sum = fAlong.inner * float(whole[c]);
            if (low != nullptr)
                sum += fAlong.lowWeight[k] * low[c];
            if (high != nullptr)
                sum += fAlong.highWeight[k] * high[c];
            line[4 * k + c] = sum;
        }
    }
    // ... then that line into the one or two result lines the stored row covers.
    size_t resultWidth = fImage.Width();
    uint32 first = fAcross.first[y];
    for (int part = 0; part < 2; part++) {
        float w = fAcross.weight[2 * size_t(y) + part];
        // Skipping a zero weight also keeps q inside the result for the last line.
        if (w <= 0)
            continue;
        size_t q = first + part;
        for (size_t k = 0; k < length; k++) {
            // A transposed line runs down column q, otherwise along row q.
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
    // No further _StartRow follows the last row, so it is committed here.
    _Commit();
    fCurrent = -1;
    if (!fSums.empty()) {
        // The sums are walked straight through, which relies on BytesPerRow() being four bytes a
        // pixel without padding.
        const float* sum = fSums.data();
        for (uint32 y = 0; y < fImage.Height(); y++) {
            uint8* out = fImage.Row(y);
            for (size_t i = 0; i < fImage.BytesPerRow(); i++, sum++)
                out[i] = uint8(std::clamp(*sum, 0.0f, 255.0f) + 0.5f);
        }
        // Swapping with an empty vector releases the memory, which clear() would keep.
        std::vector<float>().swap(fSums);
    }
    // Without alpha, whatever the rows held in the fourth byte is replaced by opaque.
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
