#include "LineRasterizer.h"

#include <emmintrin.h>
#include <xmmintrin.h>

#include <algorithm>
#include <cmath>
#include <utility>

#include "SpanFill.h"

namespace raster {

namespace {

// Beyond this, thin-line coordinates are cut to the area first, which keeps
// the exact integer stepping below far from 64-bit overflow.
constexpr double kThinLimit = 268435456.0;  // 2^28
// The widest pen taken literally; wider pens cover any surface all the same.
constexpr double kMaxPen = 1.0e7;
// A span end this close to a pixel centre is settled by the exact test.
constexpr double kNearCentre = 1.0e-6;
// The single-precision road (see SpansInFloat) serves pens up to
// kFloatRadius, segments shorter than kFloatLength on both axes starting
// within kFloatReach of the origin; there its error stays far below a pixel.
constexpr double kFloatError = 2.0e-3;
constexpr double kFloatReach = 1048576.0;  // 2^20
constexpr double kFloatLength = 256;
constexpr double kFloatRadius = 128;

// floor and ceil for values already known to fit an int64, without libm.
inline int64_t FloorToInt(double v) {
  int64_t i = static_cast<int64_t>(v);
  return i - (static_cast<double>(i) > v);
}

inline int64_t CeilToInt(double v) {
  int64_t i = static_cast<int64_t>(v);
  return i + (static_cast<double>(i) < v);
}

inline int64_t FloorDivide(int64_t num, int64_t den) {  // den > 0
  int64_t q = num / den;
  return q - ((num % den) < 0);
}

// Cuts a thin line with huge coordinates to the columns (or rows, for a steep
// line) of the box around the area, recomputing the other coordinate from the
// line's slope; false if what is left cannot reach the box.
bool CutToBox(double& x0, double& y0, double& x1, double& y1, const IntRect& area,
              double margin) {
  const bool xMajor = std::fabs(x1 - x0) >= std::fabs(y1 - y0);
  double& a0 = xMajor ? x0 : y0;
  double& a1 = xMajor ? x1 : y1;
  double& b0 = xMajor ? y0 : x0;
  double& b1 = xMajor ? y1 : x1;
  const double low = (xMajor ? area.left : area.top) - margin;
  const double high = (xMajor ? area.right : area.bottom) + margin;
  if (std::max(a0, a1) < low || std::min(a0, a1) > high) return false;
  if (a0 != a1) {
    const double slope = (b1 - b0) / (a1 - a0);  // |slope| <= 1
    const double c0 = std::clamp(a0, low, high), c1 = std::clamp(a1, low, high);
    const double d0 = b0 + (c0 - a0) * slope, d1 = b0 + (c1 - a0) * slope;
    a0 = c0, a1 = c1, b0 = d0, b1 = d1;
  }
  // Along at most the box's length the minor coordinate moves as little, so
  // one still huge means the whole line passes far from the area.
  return std::max(std::fabs(b0), std::fabs(b1)) <= kThinLimit;
}

}  // namespace

LineRasterizer::LineRasterizer(const Surface& target, const IntRect& area, float penSize,
                               uint32_t color)
    : fTarget(target),
      fArea(area),
      fColor(color),
      fThin(!(penSize > 1.0f)),
      fDrawNothing(std::isnan(penSize) || !area.IsValid()),
      fRadius(std::min(static_cast<double>(penSize), kMaxPen) / 2),
      fRadius2(fRadius * fRadius),
      fFloatRoad(fRadius <= kFloatRadius && area.Width() < kFloatReach) {}

void LineRasterizer::Stroke(const Segment* segments, const uint32_t* colors, size_t count) {
  if (fDrawNothing) return;
  // A cheap first test, so that a band of a banded stroke passes over the
  // segments of other bands quickly (NaN fails it and is caught below).
  const float reach = static_cast<float>(std::max(fRadius, 0.5) + 1);
  const float top = static_cast<float>(fArea.top) - reach;
  const float bottom = static_cast<float>(fArea.bottom) + reach;
  for (size_t i = 0; i < count; ++i) {
    const Segment& s = segments[i];
    if (std::min(s.from.y, s.to.y) > bottom || std::max(s.from.y, s.to.y) < top) continue;
    if (!std::isfinite(s.from.x) || !std::isfinite(s.from.y) || !std::isfinite(s.to.x) ||
        !std::isfinite(s.to.y)) {
      continue;
    }
    if (colors != nullptr) fColor = colors[i];
    if (fThin) {
      StrokeThin(s.from.x, s.from.y, s.to.x, s.to.y);
    } else {
      StrokeThick(s.from.x, s.from.y, s.to.x, s.to.y);
    }
  }
}

void LineRasterizer::StrokeThin(double x0, double y0, double x1, double y1) {
  if (std::max({std::fabs(x0), std::fabs(y0), std::fabs(x1), std::fabs(y1)}) > kThinLimit) {
    if (!CutToBox(x0, y0, x1, y1, fArea, 2)) return;
  }
  int64_t X0 = FloorToInt(x0 + 0.5), Y0 = FloorToInt(y0 + 0.5);
  int64_t X1 = FloorToInt(x1 + 0.5), Y1 = FloorToInt(y1 + 0.5);

  // Step along the major axis; `major` and `minor` name the two coordinates
  // so that one loop serves both orientations.
  const bool xMajor = std::llabs(X1 - X0) >= std::llabs(Y1 - Y0);
  if (!xMajor) {
    std::swap(X0, Y0);
    std::swap(X1, Y1);
  }
  if (X1 < X0) {
    std::swap(X0, X1);
    std::swap(Y0, Y1);
  }
  const int64_t majorLow = xMajor ? fArea.left : fArea.top;
  const int64_t majorHigh = xMajor ? fArea.right : fArea.bottom;
  const int64_t minorLow = xMajor ? fArea.top : fArea.left;
  const int64_t minorHigh = xMajor ? fArea.bottom : fArea.right;
  if (std::max(Y0, Y1) < minorLow || std::min(Y0, Y1) > minorHigh) return;
  const int64_t first = std::max(X0, majorLow);
  const int64_t last = std::min(X1, majorHigh);
  if (first > last) return;

  const int64_t dMajor = X1 - X0, dMinor = Y1 - Y0;
  // minor(major) = Y0 + floor(((major - X0) * 2 * dMinor + dMajor) / (2 * dMajor));
  // `rest` is the remainder of that division, stepped exactly.
  const int64_t twoMajor = 2 * std::max<int64_t>(dMajor, 1);
  int64_t minor = Y0;
  int64_t rest = dMajor;
  if (first != X0) {  // starts outside the area: jump to its first column
    const int64_t numerator = 2 * (first - X0) * dMinor + dMajor;
    minor = Y0 + FloorDivide(numerator, twoMajor);
    rest = numerator - (minor - Y0) * twoMajor;
  }
  const int64_t step = 2 * dMinor;

  uint8_t* const bits = fTarget.bits;
  const intptr_t stride = fTarget.stride;
  for (int64_t major = first; major <= last; ++major) {
    if (minor >= minorLow && minor <= minorHigh) {
      const int64_t x = xMajor ? major : minor;
      const int64_t y = xMajor ? minor : major;
      reinterpret_cast<uint32_t*>(bits + y * stride)[x] = fColor;
    }
    rest += step;
    if (rest >= twoMajor) {
      rest -= twoMajor;
      ++minor;
    } else if (rest < 0) {
      rest += twoMajor;
      --minor;
    }
  }
}

bool LineRasterizer::Covers(const Capsule& c, double i, double j) const {
  const double px = i - c.x0, py = j - c.y0;
  const double along = px * c.dx + py * c.dy;
  if (along <= 0) return px * px + py * py <= fRadius2;
  if (along >= c.length2) {
    const double qx = i - c.x1, qy = j - c.y1;
    return qx * qx + qy * qy <= fRadius2;
  }
  const double across = px * c.dy - py * c.dx;
  return across * across <= fRadius2 * c.length2;
}

// The capsule is the union of its two end discs and the rectangle between
// them, so its pixels in a row are the hull of what each piece covers there.
// The rectangle's short sides are diameters of the discs, so of the rectangle
// only the two long sides (the discs' common tangents) can widen a row, and
// only in the rows they span; a flat tangent never does, its ends being the
// discs' own top or bottom points. The tangents are interpolated from their
// ends, which keeps them accurate however flat they are.
//
// The span ends of the rows are worked out fast and approximately, or in
// doubles; an end lying within the rounding error of a pixel centre is then
// settled by the exact test before the span is filled.
void LineRasterizer::StrokeThick(double x0, double y0, double x1, double y1) {
  const double r = fRadius;
  const double top = std::max(std::min(y0, y1) - r, double(fArea.top));
  const double bottom = std::min(std::max(y0, y1) + r, double(fArea.bottom));
  if (top > bottom) return;
  if (std::min(x0, x1) - r > fArea.right || std::max(x0, x1) + r < fArea.left) return;
  const int64_t firstRow = CeilToInt(top);
  const int64_t lastRow = FloorToInt(bottom);
  if (firstRow > lastRow) return;
  const size_t rows = static_cast<size_t>(lastRow - firstRow + 1);
  Capsule c;
  c.x0 = x0, c.y0 = y0, c.x1 = x1, c.y1 = y1;
  c.dx = x1 - x0, c.dy = y1 - y0;
  c.length2 = c.dx * c.dx + c.dy * c.dy;
  if (fFloatRoad && std::fabs(x0) < kFloatReach && std::fabs(y0) < kFloatReach &&
      std::fabs(c.dx) < kFloatLength && std::fabs(c.dy) < kFloatLength) {
    SpansInFloat(c, firstRow, rows);
  } else {
    SpansInDouble(c, firstRow, rows);
  }
}

// Fills the span left..right of a row, first letting the exact test settle
// ends that `near` says may be one pixel off.
inline void LineRasterizer::FillRow(const Capsule& c, int32_t row, int32_t left, int32_t right,
                                    bool near) {
  if (near) {
    const double j = row;
    if (Covers(c, left - 1.0, j)) {
      --left;
    } else if (!Covers(c, left, j)) {
      ++left;
    }
    if (Covers(c, right + 1.0, j)) {
      ++right;
    } else if (!Covers(c, right, j)) {
      --right;
    }
  }
  left = std::max(left, fArea.left);
  right = std::min(right, fArea.right);
  if (left <= right) FillSpan(fTarget.Row(row) + left, static_cast<size_t>(right - left + 1), fColor);
}

// Four rows at a time in single precision, in coordinates relative to the
// whole pixel at or before the segment's start, so that they stay small (the
// segment is at most kFloatLength long). A span end is then off by less than
// kFloatError * (radius + 1) (the worst case is the square root of the
// rounding of r^2 - d^2 where a disc's edge is nearly flat, about 6e-4 r);
// ends closer than that to a pixel centre are flagged for the exact test.
void LineRasterizer::SpansInFloat(const Capsule& c, int64_t firstRow, size_t rows) {
  const int64_t baseX = FloorToInt(c.x0), baseY = FloorToInt(c.y0);
  const float ax = float(c.x0 - double(baseX)), ay = float(c.y0 - double(baseY));
  const float bx = float(c.x1 - double(baseX)), by = float(c.y1 - double(baseY));
  const float dx = bx - ax, dy = by - ay, length2 = dx * dx + dy * dy;
  const float r = float(fRadius);

  const __m128 x0 = _mm_set1_ps(ax), y0 = _mm_set1_ps(ay), x1 = _mm_set1_ps(bx), y1 = _mm_set1_ps(by);
  // Rows this little outside a disc in rounded arithmetic may still touch it,
  // so every disc is widened by that much (which kFloatError allows for).
  const __m128 radius2 = _mm_set1_ps(r * r * float(1 + kFloatError * kFloatError / 4));
  const __m128 zero = _mm_setzero_ps(), one = _mm_set1_ps(1);
  const __m128 inf = _mm_set1_ps(HUGE_VALF), minusInf = _mm_set1_ps(-HUGE_VALF);
  // Clamping to half-integers beyond the area keeps far or missing ends
  // finite and away from pixel centres.
  const __m128 clampLow = _mm_set1_ps(float(double(fArea.left - baseX) - 2.5));
  const __m128 clampHigh = _mm_set1_ps(float(double(fArea.right - baseX) + 2.5));
  const __m128 magic = _mm_set1_ps(12582912.0f);  // 1.5 * 2^23: rounds to integers
  const __m128 near = _mm_set1_ps(float(kFloatError) * (r + 1));
  const __m128 absMask = _mm_castsi128_ps(_mm_set1_epi32(0x7FFFFFFF));
  const __m128i offset = _mm_set1_epi32(static_cast<int32_t>(baseX));
  const __m128i areaLeft = _mm_set1_epi32(fArea.left), areaRight = _mm_set1_epi32(fArea.right);
  const __m128i minusOne = _mm_set1_epi32(-1);

  // The tangents: the segment moved by r along either normal, sharing its
  // slope; none when the segment is a point or flat.
  __m128 edgeTop[2] = {inf, inf}, edgeBottom[2] = {minusInf, minusInf};
  __m128 edgeX[2] = {zero, zero}, edgeSlope = zero;
  if (length2 > 0 && dy != 0) {
    const float scale = r / std::sqrt(length2);
    const float nx = -dy * scale, ny = dx * scale;
    edgeSlope = _mm_set1_ps(dx / dy);
    for (int e = 0; e < 2; ++e) {
      const float sx = e == 0 ? nx : -nx, sy = e == 0 ? ny : -ny;
      const bool down = dy > 0;
      edgeTop[e] = _mm_set1_ps((down ? ay : by) + sy);
      edgeBottom[e] = _mm_set1_ps((down ? by : ay) + sy);
      edgeX[e] = _mm_set1_ps((down ? ax : bx) + sx);
    }
  }

  // A piece that misses a row yields NaN there (the root of a negative
  // number, or all bits set), and minps/maxps return their second operand
  // when the first is NaN, so missing pieces drop out without branches.
  __m128 j = _mm_add_ps(_mm_set1_ps(float(firstRow - baseY)), _mm_set_ps(3, 2, 1, 0));
  for (size_t k = 0; k < rows; k += 4, j = _mm_add_ps(j, _mm_set1_ps(4))) {
    const __m128 d0 = _mm_sub_ps(j, y0), d1 = _mm_sub_ps(j, y1);
    const __m128 h0 = _mm_sqrt_ps(_mm_sub_ps(radius2, _mm_mul_ps(d0, d0)));
    const __m128 h1 = _mm_sqrt_ps(_mm_sub_ps(radius2, _mm_mul_ps(d1, d1)));
    __m128 low = _mm_min_ps(_mm_sub_ps(x0, h0), inf);
    __m128 high = _mm_max_ps(_mm_add_ps(x0, h0), minusInf);
    low = _mm_min_ps(_mm_sub_ps(x1, h1), low);
    high = _mm_max_ps(_mm_add_ps(x1, h1), high);
    for (int e = 0; e < 2; ++e) {
      const __m128 outside = _mm_or_ps(_mm_cmplt_ps(j, edgeTop[e]), _mm_cmpgt_ps(j, edgeBottom[e]));
      const __m128 x = _mm_or_ps(
          _mm_add_ps(edgeX[e], _mm_mul_ps(_mm_sub_ps(j, edgeTop[e]), edgeSlope)), outside);
      low = _mm_min_ps(x, low);
      high = _mm_max_ps(x, high);
    }
    low = _mm_min_ps(_mm_max_ps(low, clampLow), clampHigh);
    high = _mm_min_ps(_mm_max_ps(high, clampLow), clampHigh);
    const __m128 roundLow = _mm_sub_ps(_mm_add_ps(low, magic), magic);
    const __m128 roundHigh = _mm_sub_ps(_mm_add_ps(high, magic), magic);
    const __m128 ceilLow = _mm_add_ps(roundLow, _mm_and_ps(_mm_cmplt_ps(roundLow, low), one));
    const __m128 floorHigh = _mm_sub_ps(roundHigh, _mm_and_ps(_mm_cmpgt_ps(roundHigh, high), one));
    const __m128 nearEnd = _mm_or_ps(_mm_cmplt_ps(_mm_and_ps(_mm_sub_ps(low, roundLow), absMask), near),
                                     _mm_cmplt_ps(_mm_and_ps(_mm_sub_ps(high, roundHigh), absMask), near));
    __m128i left = _mm_add_epi32(_mm_cvttps_epi32(ceilLow), offset);
    __m128i right = _mm_add_epi32(_mm_cvttps_epi32(floorHigh), offset);
    const int nearMask = _mm_movemask_ps(nearEnd);
    const size_t lanes = std::min<size_t>(4, rows - k);
    const int64_t row = firstRow + static_cast<int64_t>(k);
    alignas(16) int32_t start[4], count[4];
    if (nearMask != 0) {  // rare: settle the ends one row at a time
      _mm_store_si128(reinterpret_cast<__m128i*>(start), left);
      _mm_store_si128(reinterpret_cast<__m128i*>(count), right);
      for (size_t lane = 0; lane < lanes; ++lane) {
        FillRow(c, static_cast<int32_t>(row + int64_t(lane)), start[lane], count[lane], (nearMask >> lane) & 1);
      }
      continue;
    }
    // Cut to the area and fill.
    const __m128i before = _mm_cmpgt_epi32(areaLeft, left), after = _mm_cmpgt_epi32(right, areaRight);
    left = _mm_or_si128(_mm_and_si128(before, areaLeft), _mm_andnot_si128(before, left));
    right = _mm_or_si128(_mm_and_si128(after, areaRight), _mm_andnot_si128(after, right));
    _mm_store_si128(reinterpret_cast<__m128i*>(start), left);
    _mm_store_si128(reinterpret_cast<__m128i*>(count), _mm_sub_epi32(_mm_sub_epi32(right, left), minusOne));
    uint8_t* line = fTarget.bits + row * intptr_t(fTarget.stride);
    for (size_t lane = 0; lane < lanes; ++lane, line += fTarget.stride) {
      if (count[lane] > 0) FillSpan(reinterpret_cast<uint32_t*>(line) + start[lane], size_t(count[lane]), fColor);
    }
  }
}

// One row at a time in doubles: wide pens, long segments, far coordinates.
void LineRasterizer::SpansInDouble(const Capsule& c, int64_t firstRow, size_t rows) {
  double edgeTop[2] = {HUGE_VAL, HUGE_VAL}, edgeBottom[2] = {-HUGE_VAL, -HUGE_VAL};
  double edgeX[2] = {0, 0}, edgeSlope = 0;
  if (c.length2 > 0 && c.dy != 0) {
    const double scale = fRadius / std::sqrt(c.length2);
    const double nx = -c.dy * scale, ny = c.dx * scale;
    edgeSlope = c.dx / c.dy;
    for (int e = 0; e < 2; ++e) {
      const double sx = e == 0 ? nx : -nx, sy = e == 0 ? ny : -ny;
      const bool down = c.dy > 0;
      edgeTop[e] = (down ? c.y0 : c.y1) + sy;
      edgeBottom[e] = (down ? c.y1 : c.y0) + sy;
      edgeX[e] = (down ? c.x0 : c.x1) + sx;
    }
  }
  const double clampLow = fArea.left - 2.5, clampHigh = fArea.right + 2.5;
  for (size_t k = 0; k < rows; ++k) {
    const double j = double(firstRow + static_cast<int64_t>(k));
    double low = HUGE_VAL, high = -HUGE_VAL;
    const double d0 = j - c.y0, d1 = j - c.y1;
    const double q0 = fRadius2 - d0 * d0, q1 = fRadius2 - d1 * d1;
    if (q0 >= 0) {
      const double h = std::sqrt(q0);
      low = c.x0 - h;
      high = c.x0 + h;
    }
    if (q1 >= 0) {
      const double h = std::sqrt(q1);
      low = std::min(low, c.x1 - h);
      high = std::max(high, c.x1 + h);
    }
    for (int e = 0; e < 2; ++e) {
      if (j >= edgeTop[e] && j <= edgeBottom[e]) {
        const double x = edgeX[e] + (j - edgeTop[e]) * edgeSlope;
        low = std::min(low, x);
        high = std::max(high, x);
      }
    }
    low = std::clamp(low, clampLow, clampHigh);
    high = std::clamp(high, clampLow, clampHigh);
    const int64_t left = CeilToInt(low), right = FloorToInt(high);
    const double gapLeft = double(left) - low, gapRight = high - double(right);
    FillRow(c, static_cast<int32_t>(j), static_cast<int32_t>(left), static_cast<int32_t>(right),
            gapLeft < kNearCentre || gapLeft > 1 - kNearCentre || gapRight < kNearCentre ||
                gapRight > 1 - kNearCentre);
  }
}

}  // namespace raster
