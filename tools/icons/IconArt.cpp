#include "IconArt.h"

#include <GearCurve.h>
#include <SegmentGenerator.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>

namespace {

// A ring four times the gear with the hole far out: five round petals in one turn, few enough
// crossings to stay legible at 16 pixels.
constexpr int kRing = 100;
constexpr int kGear = 25;
constexpr int kHole = 70;
// The centre of the curve in the engine's layer coordinates.
constexpr double kCentreX = 250.0;
constexpr double kCentreY = 250.0;
// The curve fills this share of the icon's half width; the disc a little more.
constexpr double kCurveExtent = 0.88;
constexpr double kDiscRadius = 0.97;

struct Rgb
{
    std::uint8_t r, g, b;
};
constexpr Rgb kDisc {236, 240, 246};
constexpr Rgb kDiscEdge {138, 150, 168};
constexpr Rgb kRim {22, 52, 120};
constexpr Rgb kCore {86, 170, 250};

double Clamp01(double v)
{
    return std::clamp(v, 0.0, 1.0);
}

// Coverage of a pixel whose centre lies `distance` pixels from the middle of a shape (a disc's
// centre, a stroke's centre line) that reaches `reach` pixels from it: the edge is spread over
// one pixel.
double EdgeCoverage(double reach, double distance)
{
    return Clamp01(reach + 0.5 - distance);
}

double SegmentDistance(double px, double py, double ax, double ay, double bx, double by)
{
    const double dx = bx - ax;
    const double dy = by - ay;
    const double lengthSquared = dx * dx + dy * dy;
    double t = 0.0;
    if (lengthSquared > 0.0)
        t = Clamp01(((px - ax) * dx + (py - ay) * dy) / lengthSquared);
    const double ex = px - (ax + t * dx);
    const double ey = py - (ay + t * dy);
    return std::sqrt(ex * ex + ey * ey);
}

// Lays one layer of colour with the given coverage over the picture (non-premultiplied).
void Over(std::vector<std::uint8_t>& rgba, const std::vector<double>& coverage, Rgb colour)
{
    for (std::size_t i = 0; i < coverage.size(); i++) {
        const double a = coverage[i];
        if (a <= 0.0)
            continue;
        std::uint8_t* p = &rgba[i * 4];
        const double below = p[3] / 255.0;
        const double out = a + below * (1.0 - a);
        const auto mix = [&](std::uint8_t top, std::uint8_t bottom) {
            return static_cast<std::uint8_t>(std::lround((top * a + bottom * below * (1.0 - a)) / out));
        };
        p[0] = mix(colour.r, p[0]);
        p[1] = mix(colour.g, p[1]);
        p[2] = mix(colour.b, p[2]);
        p[3] = static_cast<std::uint8_t>(std::lround(out * 255.0));
    }
}

} // namespace

IconArt::IconArt()
{
    const gear::GearCurve curve = gear::GearCurve::Of(kRing, kGear, kHole, false);

    // The engine walks far past the point where the curve closes; one period is enough.
    const double period = 2.0 * std::numbers::pi * kGear / curve.cur_GCD;
    const double scale = kCurveExtent / (kRing - kGear + kHole);
    gear::SegmentGenerator generator(curve);
    gear::Segment segment;
    while (generator.Next(segment) && segment.point * 0.01 < period)
        fCurve.push_back({(segment.x1 - kCentreX) * scale, (segment.y1 - kCentreY) * scale});
}

std::vector<IconArt::Stroke> IconArt::StrokesFor(int size) const
{
    // Widths in pixels: never thinner than one and a half pixels for the rim, so that the 16-pixel icon
    // keeps a solid line; the bright core only where there is room for it.
    const double halfSize = size / 2.0;
    const double rim = std::max(1.5, size * 0.085);
    std::vector<Stroke> strokes {{rim / halfSize, kRim.r, kRim.g, kRim.b}};
    if (size >= 32)
        strokes.push_back({rim * 0.42 / halfSize, kCore.r, kCore.g, kCore.b});
    return strokes;
}

std::vector<std::uint8_t> IconArt::Render(int size) const
{
    const double half = size / 2.0;
    const std::size_t pixels = static_cast<std::size_t>(size) * size;
    std::vector<std::uint8_t> rgba(pixels * 4, 0);
    std::vector<double> coverage(pixels);

    const double edge = std::max(1.0, size / 48.0);
    const double discRadius = kDiscRadius * half;
    for (const auto& [radius, colour] :
        {std::pair {discRadius, kDiscEdge}, std::pair {discRadius - edge, kDisc}}) {
        for (int y = 0; y < size; y++)
            for (int x = 0; x < size; x++)
                coverage[y * size + x] = EdgeCoverage(radius, std::hypot(x + 0.5 - half, y + 0.5 - half));
        Over(rgba, coverage, colour);
    }

    for (const Stroke& stroke : StrokesFor(size)) {
        std::fill(coverage.begin(), coverage.end(), 0.0);
        const double halfWidth = stroke.width * half / 2.0;
        for (std::size_t i = 0; i < fCurve.size(); i++) {
            const Point a = fCurve[i];
            const Point b = fCurve[(i + 1) % fCurve.size()];
            const double ax = half + a.x * half;
            const double ay = half + a.y * half;
            const double bx = half + b.x * half;
            const double by = half + b.y * half;
            const double reach = halfWidth + 1.0;
            const int x0 = std::max(0, static_cast<int>(std::floor(std::min(ax, bx) - reach)));
            const int x1 = std::min(size - 1, static_cast<int>(std::ceil(std::max(ax, bx) + reach)));
            const int y0 = std::max(0, static_cast<int>(std::floor(std::min(ay, by) - reach)));
            const int y1 = std::min(size - 1, static_cast<int>(std::ceil(std::max(ay, by) + reach)));
            for (int y = y0; y <= y1; y++) {
                for (int x = x0; x <= x1; x++) {
                    double& c = coverage[y * size + x];
                    c = std::max(
                        c, EdgeCoverage(halfWidth, SegmentDistance(x + 0.5, y + 0.5, ax, ay, bx, by)));
                }
            }
        }
        Over(rgba, coverage, {stroke.r, stroke.g, stroke.b});
    }
    return rgba;
}

std::string IconArt::Svg() const
{
    const auto colour = [](Rgb c) {
        char text[8];
        std::snprintf(text, sizeof text, "#%02x%02x%02x", c.r, c.g, c.b);
        return std::string(text);
    };
    const auto coordinate = [](double v) {
        char text[16];
        std::snprintf(text, sizeof text, "%.2f", 128.0 + v * 128.0);
        return std::string(text);
    };

    // Every second point of the curve is smooth enough at any size an SVG is shown.
    std::string path;
    for (std::size_t i = 0; i < fCurve.size(); i += 2)
        path += (i == 0 ? "M" : " L") + coordinate(fCurve[i].x) + " " + coordinate(fCurve[i].y);
    path += " Z";

    std::string svg
        = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
          "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"256\" height=\"256\" viewBox=\"0 0 256 256\">\n";
    const double edge = 256.0 / 48.0;
    char circle[160];
    std::snprintf(circle, sizeof circle,
        "  <circle cx=\"128\" cy=\"128\" r=\"%.2f\" fill=\"%s\" stroke=\"%s\" stroke-width=\"%.2f\"/>\n",
        kDiscRadius * 128.0 - edge / 2.0, colour(kDisc).c_str(), colour(kDiscEdge).c_str(), edge);
    svg += circle;
    for (const Stroke& stroke : StrokesFor(256)) {
        char attributes[160];
        std::snprintf(attributes, sizeof attributes,
            "fill=\"none\" stroke=\"%s\" stroke-width=\"%.2f\" stroke-linejoin=\"round\"",
            colour({stroke.r, stroke.g, stroke.b}).c_str(), stroke.width * 128.0);
        svg += "  <path " + std::string(attributes) + " d=\"" + path + "\"/>\n";
    }
    svg += "</svg>\n";
    return svg;
}
