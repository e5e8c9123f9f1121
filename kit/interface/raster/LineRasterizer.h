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

  // Strokes the segments in order.
  void Stroke(const Segment* segments, size_t count);

 private:
  void StrokeThin(double x0, double y0, double x1, double y1);
  void StrokeThick(double x0, double y0, double x1, double y1);
  // Whether the centre of pixel (i, j) lies within the pen's radius of the
  // segment; exact whenever the products involved are (few-bit coordinates).
  bool Covers(double i, double j, double x0, double y0, double dx, double dy, double length2,
              double x1, double y1) const;

  Surface fTarget;
  IntRect fArea;
  uint32_t fColor;
  bool fThin;
  bool fDrawNothing;
  double fRadius;
  double fRadius2;
};

}  // namespace raster
