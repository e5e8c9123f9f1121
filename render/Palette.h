// The named colours of the program's pens and backgrounds, by the names its controls and menus
// show.
#pragma once

#include <GraphicsDefs.h>

struct NamedColour
{
    const char* name;
    rgb_color colour;
};

inline constexpr NamedColour kPenColours[] = {
    {"Red", {255, 0, 0, 255}},
    {"Green", {0, 255, 0, 255}},
    {"Blue", {0, 0, 255, 255}},
    {"Yellow", {255, 255, 0, 255}},
    {"Orange", {255, 140, 0, 255}},
    {"Violet", {190, 0, 140, 255}},
};

inline constexpr NamedColour kBackgroundColours[] = {
    {"Red", {250, 0, 0, 255}},
    {"Green", {0, 250, 0, 255}},
    {"Blue", {0, 0, 250, 255}},
    {"Cyan", {250, 250, 180, 255}},
    {"Yellow", {250, 250, 0, 255}},
    {"Pink", {250, 170, 250, 255}},
    {"Grey", {216, 216, 216, 255}},
};
