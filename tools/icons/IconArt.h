// The program's icon: one closed gear curve from the curve engine, drawn in two strokes (a dark
// rim under a bright core) over a pale disc that stands for the ring the gear rolls in. The
// same picture is rasterised at any size and written out as an SVG path.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class IconArt
{
public:
    IconArt();

    // size x size pixels, row by row, 4 bytes a pixel (red, green, blue, alpha), not
    // premultiplied. Edges are anti-aliased from the exact distance of each pixel centre to
    // the shapes; small sizes draw the strokes relatively wider so the curve still reads.
    std::vector<std::uint8_t> Render(int size) const;

    // The same picture as a scalable SVG document with a 256 x 256 view box.
    std::string Svg() const;

private:
    struct Point
    {
        double x, y; // in units of the icon's half width, centre at 0, 0
    };
    struct Stroke
    {
        double width; // in units of the icon's half width
        std::uint8_t r, g, b;
    };

    std::vector<Stroke> StrokesFor(int size) const;

    std::vector<Point> fCurve; // a closed polyline: the last point joins the first
};
