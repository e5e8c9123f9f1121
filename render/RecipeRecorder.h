// Writes down a layer's recipe while the drawing thread draws it: the values it starts from,
// the clock seconds the random pen's drift takes, any change of pen on the way, and how many
// segments were stroked. The feed thread reports the pen; the drawing thread the rest, after
// the feed has ended.
#ifndef GYRELLE_RECIPERECORDER_H
#define GYRELLE_RECIPERECORDER_H

#include "RecipePen.h"

class RecipeRecorder
{
public:
    void Start(const gear::GearCurve& curve, int penWidth, bool random, rgb_color colour)
    {
        fRecipe = LayerRecipe();
        fRecipe.curve = curve;
        fRecipe.penWidth = penWidth;
        fRecipe.random = random;
        fRecipe.colour = colour;
        fRandom = random;
        fLast = colour;
        fStroked = 0;
    }

    // The random pen drifts by clock second `second` from point `point` on.
    void Second(std::uint64_t point, std::time_t second) { fRecipe.seconds.push_back({point, second}); }

    // The segment ending at `point` was given colour `to`, drifted from `from` by a random pen
    // or kept by a fixed one. Only a change from what the recipe already tells is written.
    void Pen(std::uint64_t point, bool random, rgb_color from, rgb_color to)
    {
        if (random != fRandom || (random && !(from == fLast)))
            fRecipe.switches.push_back({point, random, from});
        fRandom = random;
        fLast = to;
    }

    void Stroked(std::uint64_t segments) { fStroked += segments; }

    // The recipe of the layer, stopped after the segments stroked so far or whole.
    LayerRecipe Recipe(bool stopped) const
    {
        LayerRecipe recipe = fRecipe;
        if (RecipePen::IsUniform(recipe))
            recipe.seconds.clear();
        if (stopped)
            recipe.segments = fStroked;
        return recipe;
    }

private:
    LayerRecipe fRecipe;
    bool fRandom = false;
    rgb_color fLast = {0, 0, 0, 255};
    std::uint64_t fStroked = 0;
};

#endif
