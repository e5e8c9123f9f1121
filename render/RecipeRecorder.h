// Writes down a layer's recipe while the drawing thread draws it: the values it starts from,
// the clock seconds the random pen's drift takes, any change of pen on the way, and how many
// segments were stroked. The feed thread reports the pen; the drawing thread the rest, after
// the feed has ended.
#pragma once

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
        fStroked = 0;
    }

    // The random pen drifts by clock second `second` from point `point` on.
    void Second(std::uint64_t point, std::time_t second) { fRecipe.seconds.push_back({point, second}); }

    // The segment ending at `point` is drawn by a random pen drifting on from `from`, or by a
    // fixed pen, where the segment before it ended in `previous`. Only a change from what the
    // recipe already tells is written. The feed calls this for every segment in a tight loop,
    // so a pen that stays as it was stores nothing.
    void Pen(std::uint64_t point, bool random, rgb_color from, rgb_color previous)
    {
        if (random != fRandom || (random && from != previous)) [[unlikely]] {
            fRecipe.switches.push_back({point, random, from});
            fRandom = random;
        }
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
    std::uint64_t fStroked = 0;
};
