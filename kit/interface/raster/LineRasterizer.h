// LineRasterizer: the line rule of Painter, for one pen, colour and area.
#pragma once

#include <cstddef>
#include <cstdint>

#include "IntRect.h"
#include "Painter.h"
#include "Surface.h"

namespace raster {

// Painter's line engine (see Painter.h for the rule). It is made once per
// batch with the pen's constants worked out, then fed segments; it writes
// only inside `area`, which the caller has already cut to the surface's
// drawable rectangle. Bands of one surface may be stroked by several
// rasterizers in parallel: each writes only its own area.
class LineRasterizer {
 public:
  LineRasterizer(const Surface& target, const IntRect& area, float penSize, uint32_t color);

  // Strokes the segments, four floats each (see Painter::StrokeLines), in
  // order, segment k in colors[k], or all of them in the rasterizer's colour
  // when colors is null. Every pixel is written when it returns; a
  // rasterizer lives for one batch, on the stack of the thread that strokes
  // (it holds some 16 KB of row tables).
  void Stroke(const float* coordinates, const uint32_t* colors, size_t count);

 private:
  // A thick segment being drawn.
  struct Capsule {
    double x0, y0, x1, y1;
    double dx, dy, length2;
  };

  // Rows near the pen are kept in a window of kWindow rows from fOrigin (see
  // Reserve), padded so that four rows can always be read at once.
  static constexpr int64_t kWindow = 1024;
  static constexpr int64_t kPadding = 4;

  void StrokeThin(double x0, double y0, double x1, double y1);
  void StrokeThick(double x0, double y0, double x1, double y1);
  // Work out the spans of `rows` rows from firstRow and fill them.
  void SpansInVector(const Capsule& c, int64_t firstRow, size_t rows);
  void SpansInDouble(const Capsule& c, int64_t firstRow, size_t rows);
  // Whether the centre of pixel (i, j) lies within the pen's radius of the
  // segment; exact whenever the products involved are (few-bit coordinates).
  bool Covers(const Capsule& c, double i, double j) const;
  // Settles the ends of a row's span if `near`, cuts it to the area and
  // fills it.
  void FillRow(const Capsule& c, int32_t row, int32_t left, int32_t right, bool near);
  // Makes rows firstRow..lastRow part of the window, moving it (and
  // forgetting the last disc) when they are not.
  void Reserve(int64_t firstRow, int64_t lastRow);

  Surface fTarget;
  IntRect fArea;
  uint32_t fColor;
  bool fThin;
  bool fDrawNothing;
  double fRadius;
  double fRadius2;
  bool fVectorRoad;

  int64_t fOrigin = 0;
  // The chord ends of the disc around the last segment's end, in the rows
  // fDiscFirst..fDiscLast where that segment was drawn: the next segment
  // starts there, and its own start disc is then the same.
  bool fHasDisc = false;
  double fDiscX = 0, fDiscY = 0;
  int64_t fDiscFirst = 1, fDiscLast = 0;
  double fDiscLow[kWindow + kPadding];
  double fDiscHigh[kWindow + kPadding];
};

}  // namespace raster
