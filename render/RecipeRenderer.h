// Draws layers again from their recipes, at the canvas's size or a whole multiple of it, with
// the kit's painter and the drawing thread's line rule, so that scale 1 gives the canvas's own
// pixels. Each pixel of the canvas becomes a square of scale x scale pixels; the pen's width
// grows by the same factor and every point keeps its place within its square.
#pragma once

#include <vector>

#include <Bitmap.h>
#include <View.h>

#include "LayerRecipe.h"

// A whole picture: the background colour, the background picture stretched over it if there
// is one, and the layers from the back to the front.
struct PictureRecipe
{
    rgb_color background = {216, 216, 216, 255};
    const BBitmap* backgroundImage = nullptr;
    std::vector<LayerRecipe> layers;
};

namespace recipe_renderer {

constexpr int kMinScale = 1;
constexpr int kMaxScale = 16;

// The canvas's 501 x 502 pixels at `scale`.
BRect Bounds(int scale);

// A point of the canvas where it lies in the picture at `scale`: the centre of a canvas
// pixel stays the centre of the square that pixel becomes.
inline float Scaled(float coordinate, int scale)
{
    return float((double(coordinate) + 0.5) * scale - 0.5);
}

// Strokes the recipe's segments with `pen`, which is attached to a bitmap and locked.
void Stroke(BView* pen, const LayerRecipe& recipe, int scale);

// A fresh transparent layer bitmap at `scale` with the recipe stroked into it, or null when
// there is no memory for it.
BBitmap* Layer(const LayerRecipe& recipe, int scale = 1);

// The composed picture at `scale`, or null when there is no memory for it.
BBitmap* Picture(const PictureRecipe& picture, int scale = 1);

} // namespace recipe_renderer
