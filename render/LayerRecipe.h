// What a layer was drawn from, kept beside its bitmap so that the layer can be drawn again at
// any size or written as vectors: the clamped gears, the pen, and how far the drawing got.
#pragma once

#include <cstdint>
#include <ctime>
#include <optional>
#include <vector>

#include <GraphicsDefs.h>

#include "GearCurve.h"

struct LayerRecipe
{
    // A clock second that the random pen's drift took its step from, beginning at a point.
    struct Second
    {
        std::uint64_t point;
        std::time_t second;
    };
    // The pen turned to the random pen or away from it during the drawing, at the segment that
    // ends at `point`. A random pen drifts on from `colour`; a fixed one keeps the colour it
    // has, as the drawing thread does.
    struct Switch
    {
        std::uint64_t point;
        bool random;
        rgb_color colour;
    };

    gear::GearCurve curve;
    int penWidth = 1;
    // The pen's colour at the start: the fixed pen's colour, or the random pen's first colour.
    rgb_color colour = {255, 0, 0, 255};
    bool random = false;
    std::vector<Second> seconds;
    std::vector<Switch> switches;
    // How many segments were stroked when the drawing was stopped; none for a whole curve.
    std::optional<std::uint64_t> segments;
};
