#include "LineRasterizer.h"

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
      fRadius2(fRadius * fRadius) {}

void LineRasterizer::Stroke(const Segment* segments, size_t count) {
  if (fDrawNothing) return;
  for (size_t i = 0; i < count; ++i) {
    const Segment& s = segments[i];
    if (!std::isfinite(s.from.x) || !std::isfinite(s.from.y) || !std::isfinite(s.to.x) ||
        !std::isfinite(s.to.y)) {
      continue;
    }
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
  const int64_t numerator = 2 * (first - X0) * dMinor + dMajor;
  int64_t minor = Y0 + FloorDivide(numerator, twoMajor);
  int64_t rest = numerator - (minor - Y0) * twoMajor;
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

bool LineRasterizer::Covers(double i, double j, double x0, double y0, double dx, double dy,
                            double length2, double x1, double y1) const {
  const double px = i - x0, py = j - y0;
  const double along = px * dx + py * dy;
  if (along <= 0) return px * px + py * py <= fRadius2;
  if (along >= length2) {
    const double qx = i - x1, qy = j - y1;
    return qx * qx + qy * qy <= fRadius2;
  }
  const double across = px * dy - py * dx;
  return across * across <= fRadius2 * length2;
}

void LineRasterizer::StrokeThick(double x0, double y0, double x1, double y1) {
  const double r = fRadius;
  const double dx = x1 - x0, dy = y1 - y0;
  const double length2 = dx * dx + dy * dy;

  // Rows and columns the capsule can reach, cut to the area.
  const double top = std::max(std::min(y0, y1) - r, double(fArea.top));
  const double bottom = std::min(std::max(y0, y1) + r, double(fArea.bottom));
  if (top > bottom) return;
  if (std::min(x0, x1) - r > fArea.right || std::max(x0, x1) + r < fArea.left) return;
  const int64_t firstRow = CeilToInt(top);
  const int64_t lastRow = FloorToInt(bottom);

  const double kInf = HUGE_VAL;
  const double reach = r * std::sqrt(length2);  // radius times length
  const double inverseDx = dx != 0 ? 1 / dx : 0;
  const double inverseDy = dy != 0 ? 1 / dy : 0;
  const double clampLow = fArea.left - 2.0, clampHigh = fArea.right + 2.0;

  for (int64_t row = firstRow; row <= lastRow; ++row) {
    const double j = static_cast<double>(row);
    const double dy0 = j - y0, dy1 = j - y1;
    double low = kInf, high = -kInf;

    // The two end discs.
    const double q0 = fRadius2 - dy0 * dy0;
    if (q0 >= 0) {
      const double h = std::sqrt(q0);
      low = x0 - h;
      high = x0 + h;
    }
    const double q1 = fRadius2 - dy1 * dy1;
    if (q1 >= 0) {
      const double h = std::sqrt(q1);
      low = std::min(low, x1 - h);
      high = std::max(high, x1 + h);
    }

    // The body: points whose projection falls on the segment (0 <= along
    // <= length^2) and whose distance across it is at most r.
    if (length2 > 0) {
      double bodyLow = -kInf, bodyHigh = kInf;
      bool body = true;
      if (dy != 0) {
        double a = (dy0 * dx - reach) * inverseDy, b = (dy0 * dx + reach) * inverseDy;
        if (a > b) std::swap(a, b);
        bodyLow = a;
        bodyHigh = b;
      } else {
        body = std::fabs(dy0) <= r;
      }
      if (dx != 0) {
        double c = -dy0 * dy * inverseDx, d = (length2 - dy0 * dy) * inverseDx;
        if (c > d) std::swap(c, d);
        bodyLow = std::max(bodyLow, c);
        bodyHigh = std::min(bodyHigh, d);
      } else {
        const double along = dy0 * dy;
        body = body && along >= 0 && along <= length2;
      }
      if (body && bodyLow <= bodyHigh) {
        low = std::min(low, x0 + bodyLow);
        high = std::max(high, x0 + bodyHigh);
      }
    }
    if (low > high) continue;

    // Pixel centres inside [low, high]; an end within rounding distance of a
    // centre is settled by the exact test.
    const double lowC = std::clamp(low, clampLow, clampHigh);
    const double highC = std::clamp(high, clampLow, clampHigh);
    int64_t left = CeilToInt(lowC);
    int64_t right = FloorToInt(highC);
    const double gapLeft = double(left) - lowC;
    if (gapLeft < kNearCentre) {
      if (!Covers(double(left), j, x0, y0, dx, dy, length2, x1, y1)) ++left;
    } else if (gapLeft > 1 - kNearCentre) {
      if (Covers(double(left - 1), j, x0, y0, dx, dy, length2, x1, y1)) --left;
    }
    const double gapRight = highC - double(right);
    if (gapRight < kNearCentre) {
      if (!Covers(double(right), j, x0, y0, dx, dy, length2, x1, y1)) --right;
    } else if (gapRight > 1 - kNearCentre) {
      if (Covers(double(right + 1), j, x0, y0, dx, dy, length2, x1, y1)) ++right;
    }
    left = std::max<int64_t>(left, fArea.left);
    right = std::min<int64_t>(right, fArea.right);
    if (left > right) continue;
    FillSpan(fTarget.Row(static_cast<int32_t>(row)) + left, static_cast<size_t>(right - left + 1),
             fColor);
  }
}

}  // namespace raster
