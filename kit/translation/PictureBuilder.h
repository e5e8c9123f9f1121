// Where a reader puts the rows it decodes. The builder turns the rows as the file stores
// them into the picture as it is meant to be seen: it applies the file's orientation
// (origin, mirroring, rotation) and, when the picture is wanted no larger than a given
// size, box filters every longer axis down to that size while the rows arrive, so that
// a picture of any size the formats allow is read with memory for the result only.
//
// A reader calls Begin with the stored size, then asks for each stored row with Row and
// fills it. Rows may come in any order (bottom-up files, interlaced passes), but each row
// is filled in one stretch: asking for another row finishes the one before, and a row
// asked for again after that is ignored. Rows never asked for stay transparent black.
#pragma once

#include <SupportDefs.h>

#include <vector>

#include "BaselineImage.h"

namespace kit {

// The orientations of TIFF and EXIF: where the stored first row and first column are
// seen.
enum class Orientation : uint8 {
    kTopLeft = 1, // as stored
    kTopRight = 2, // mirrored left to right
    kBottomRight = 3, // turned half round
    kBottomLeft = 4, // mirrored top to bottom
    kLeftTop = 5, // rows become columns (mirrored across the main diagonal)
    kRightTop = 6, // turned a quarter clockwise to be seen
    kRightBottom = 7, // mirrored across the other diagonal
    kLeftBottom = 8, // turned a quarter anticlockwise to be seen
};

// The orientation a TIFF or EXIF value names; anything else is as stored.
Orientation OrientationFromTag(uint32 value);

class PictureBuilder
{
public:
    // fitWidth and fitHeight bound the result's size in the picture's seen axes; 0
    // leaves an axis at its full size.
    explicit PictureBuilder(uint32 fitWidth = 0, uint32 fitHeight = 0);

    // Before Begin.
    void SetOrientation(Orientation orientation) { fOrientation = orientation; }
    // The bounds in the stored picture's axes (swapped for the orientations that turn
    // rows into columns), for readers that can decode at a reduced size themselves.
    uint32 StoredFitWidth() const { return _Transposed() ? fFitHeight : fFitWidth; }
    uint32 StoredFitHeight() const { return _Transposed() ? fFitWidth : fFitHeight; }

    // The stored size. B_ILLEGAL_DATA for a side beyond kMaxSourceSide or a result
    // beyond the held limits of ImageLimits.h, B_NO_MEMORY when memory can't be had.
    status_t Begin(uint32 width, uint32 height, bool hasAlpha);
    // 4 * width bytes for stored row y (blue, green, red, alpha), zeroed when first
    // given. y must be below the stored height.
    uint8* Row(uint32 y) { return int64(y) == fCurrent ? fCurrentRow : _StartRow(y); }
    // Whether rows are written straight into the result, so that they may also be
    // written in any order and more than once (as passes of an interlaced picture are).
    bool InPlace() const { return _Identity(); }
    // Finishes the last row and hands over the result. Without alpha every pixel is
    // made opaque.
    status_t Finish(BaselineImage* outImage);

private:
    // A box filter of one axis. Result pixel k covers the stored span [k * L / R,
    // (k + 1) * L / R) for L stored and R result pixels, and is the span's mean: each
    // stored pixel weighs the share of itself that lies inside.
    //
    // Along a row, by result pixel: the stored pixels [begin[k], end[k]) lie wholly
    // inside and weigh `inner` each; low[k] and high[k] (or -1) weigh only part.
    struct AlongMap
    {
        std::vector<uint32> begin, end;
        std::vector<int32> low, high;
        std::vector<float> lowWeight, highWeight;
        float inner = 1;

        void Make(uint32 storedLength, uint32 resultLength, bool reversed);
    };
    // Across the rows, by stored pixel: stored index i adds weight[2i] of itself to
    // result index first[i] and weight[2i + 1] to the next one.
    struct AcrossMap
    {
        std::vector<uint32> first;
        std::vector<float> weight;

        void Make(uint32 storedLength, uint32 resultLength, bool reversed);
    };

    bool _Transposed() const { return uint8(fOrientation) >= 5; }
    bool _Identity() const { return fOrientation == Orientation::kTopLeft && fSums.empty(); }
    uint8* _StartRow(uint32 y);
    void _Commit();
    void _Place(const uint8* row, uint32 y);
    void _Accumulate(const uint8* row, uint32 y);

    uint32 fFitWidth;
    uint32 fFitHeight;
    Orientation fOrientation = Orientation::kTopLeft;
    uint32 fWidth = 0; // stored size
    uint32 fHeight = 0;
    bool fHasAlpha = false;
    BaselineImage fImage; // the result, in the seen axes
    std::vector<uint8> fRow; // the row being filled, unless it is written in place
    int64 fCurrent = -1; // the stored row being filled, or -1
    uint8* fCurrentRow = nullptr; // where it is filled
    std::vector<bool> fDone; // stored rows finished
    // When the picture is reduced: the result's sums, four floats a pixel, and where the
    // stored columns and rows go.
    std::vector<float> fSums;
    std::vector<float> fLine;
    AlongMap fAlong; // stored columns onto the result axis they become
    AcrossMap fAcross; // stored rows onto the other one
};

} // namespace kit
