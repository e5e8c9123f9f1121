// The colours of a recipe's segments, as the drawing thread gave them.
#pragma once

#include "LayerRecipe.h"
#include "RandomPen.h"

// The colours of a recipe's segments, asked for in the order of the segments: the colour of
// the segment that ends at each point, as the drawing thread gave it.
class RecipePen
{
public:
    explicit RecipePen(const LayerRecipe& recipe);

    rgb_color ColourAt(std::uint64_t point);

    // Whether every segment is in the first colour.
    static bool IsUniform(const LayerRecipe& recipe) { return !recipe.random && recipe.switches.empty(); }

private:
    const LayerRecipe& fRecipe;
    rgb_color fColour;
    bool fRandom;
    std::uint64_t fNextPoint = 0;
    std::size_t fNextSecond = 0;
    std::size_t fNextSwitch = 0;
    gear::RandomPen::Drifter fDrift;
};
