// The command line of gyrelle-render: what to draw, at which scale, over which background,
// and into which file. Pen, width and fixed-angle options hold for every --curve after them,
// as the program's controls hold for every drawing until they are changed.
#pragma once

#include <ctime>
#include <string>
#include <vector>

#include "LayerRecipe.h"

struct RenderCurve
{
    std::string name;
    LayerRecipe recipe;
};

struct RenderArguments
{
    enum Action { kRender, kHelp, kVersion, kBad };

    Action action = kRender;
    // Why the arguments are bad, in one line, for kBad.
    std::string error;
    // One line for every value the clamping changed.
    std::vector<std::string> notes;

    int scale = 1;
    rgb_color background = {216, 216, 216, 255};
    // A picture file to stretch over the background, or empty.
    std::string backgroundFile;
    std::vector<RenderCurve> curves;
    std::string output;
};

// Reads the arguments after the command's name; `now` is the clock second a random pen
// starts from.
RenderArguments ParseRenderArguments(const std::vector<std::string>& arguments, std::time_t now);

// The text of --help.
const char* RenderUsage();
