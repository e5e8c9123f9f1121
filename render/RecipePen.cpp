/*
 * Replays a recipe's pen colours; its indexes into switches, seconds and points only move forward,
 * so points must be asked for in rising order.
 */
#include "RecipePen.h"

RecipePen::RecipePen(const LayerRecipe& recipe)
    : fRecipe(recipe)
    , fColour(recipe.colour)
    , fRandom(recipe.random)
    , fDrift(0)
{
}

rgb_color RecipePen::ColourAt(std::uint64_t point)
{
    for (; fNextSwitch < fRecipe.switches.size() && fRecipe.switches[fNextSwitch].point <= point;
         fNextSwitch++) {
        const LayerRecipe::Switch& change = fRecipe.switches[fNextSwitch];
        fRandom = change.random;
        if (fRandom)
            fColour = change.colour;
    }
    if (!fRandom) {
        // Points under a fixed pen take no drift steps, so a later random pen starts from its
        // switch colour.
        fNextPoint = point + 1;
        return fColour;
    }
    for (; fNextPoint <= point; fNextPoint++) {
        // A new second reseeds the drift before the step of its point.
        for (; fNextSecond < fRecipe.seconds.size() && fRecipe.seconds[fNextSecond].point <= fNextPoint;
             fNextSecond++)
            fDrift = gear::RandomPen::Drifter(gear::RandomPen::SeedOf(fRecipe.seconds[fNextSecond].second));
        const gear::RandomPen::Channels drifted = fDrift({fColour.red, fColour.green, fColour.blue});
        fColour.red = drifted.red;
        fColour.green = drifted.green;
        fColour.blue = drifted.blue;
    }
    return fColour;
}
