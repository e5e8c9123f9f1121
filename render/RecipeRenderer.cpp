/*
 * Strokes recipes into bitmaps: the curve's segments are generated in batches, their ends scaled,
 * and each batch handed to the view in one call. Layer and Picture each make a bitmap, draw
 * through a temporary view and leave the bitmap to the caller to delete.
 */
#include "RecipeRenderer.h"

#include <algorithm>
#include <new>

#include "RecipePen.h"
#include "SegmentGenerator.h"

namespace recipe_renderer {

namespace {

    // Segments stroked at a time.
    constexpr std::size_t kBatch = 4096;

    BBitmap* MakeBitmap(int scale)
    {
        // The bitmap accepts views, which DrawInto needs, and an invalid one is deleted here so
        // that callers need only test for null.
        BBitmap* bitmap = new (std::nothrow) BBitmap(Bounds(scale), B_RGB32, true, true);
        if (bitmap != nullptr && !bitmap->IsValid()) {
            delete bitmap;
            bitmap = nullptr;
        }
        return bitmap;
    }

    // Runs `draw` with a view attached to `bitmap` and locked.
    template<typename Draw> void DrawInto(BBitmap* bitmap, Draw draw)
    {
        BView view(bitmap->Bounds(), "recipe", B_FOLLOW_NONE, B_WILL_DRAW | B_SUBPIXEL_PRECISE);
        bitmap->AddChild(&view);
        if (view.LockLooper()) {
            draw(&view);
            // Waits until the drawing has been carried out, so that the pixels are complete when
            // the bitmap is read.
            view.Sync();
            view.UnlockLooper();
        }
        // The view lives on the stack and must leave the bitmap before either is destroyed.
        bitmap->RemoveChild(&view);
    }

} // namespace

BRect Bounds(int scale)
{
    // BRect edges are inclusive, hence the -1: scale 2 gives a right edge of 1001, which is 1002
    // pixels.
    return BRect(0, 0, 501 * scale - 1, 502 * scale - 1);
}

void Stroke(BView* pen, const LayerRecipe& recipe, int scale)
{
    gear::SegmentGenerator generator(recipe.curve);
    RecipePen colours(recipe);
    const bool uniform = RecipePen::IsUniform(recipe);
    std::vector<gear::Segment> segments(kBatch);
    std::vector<BPoint> ends(2 * kBatch);
    std::vector<rgb_color> batchColours(kBatch);
    // Without a stored count the loop runs until the generator is empty. A recipe stopped after
    // 5000 segments takes a batch of 4096 and one of 904.
    std::uint64_t left = recipe.segments.value_or(UINT64_MAX);

    pen->SetPenSize(float(recipe.penWidth * scale));
    pen->SetHighColor(recipe.colour);
    while (left > 0) {
        const std::size_t count
            = generator.NextBatch(segments.data(), std::size_t(std::min<std::uint64_t>(kBatch, left)));
        if (count == 0)
            break;
        for (std::size_t i = 0; i < count; i++) {
            const gear::Segment& segment = segments[i];
            // Each line takes two points, while the count given to StrokeLines is that of lines.
            ends[2 * i] = BPoint(Scaled(segment.x0, scale), Scaled(segment.y0, scale));
            ends[2 * i + 1] = BPoint(Scaled(segment.x1, scale), Scaled(segment.y1, scale));
            if (!uniform)
                batchColours[i] = colours.ColourAt(segment.point);
        }
        if (uniform)
            pen->StrokeLines(ends.data(), int32(count));
        else
            pen->StrokeLines(ends.data(), batchColours.data(), int32(count));
        left -= count;
    }
}

BBitmap* Layer(const LayerRecipe& recipe, int scale)
{
    BBitmap* layer = MakeBitmap(scale);
    if (layer == nullptr)
        return nullptr;
    // Pixels no stroke touches keep this value, which marks them as transparent.
    std::fill_n(static_cast<uint32*>(layer->Bits()), layer->BitsLength() / 4, B_TRANSPARENT_MAGIC_RGBA32);
    DrawInto(layer, [&](BView* pen) { Stroke(pen, recipe, scale); });
    return layer;
}

BBitmap* Picture(const PictureRecipe& picture, int scale)
{
    BBitmap* image = MakeBitmap(scale);
    if (image == nullptr)
        return nullptr;
    // A layer's strokes replace the pixels they cover, and the canvas lays each layer over the
    // ones below by its stroked pixels alone, so stroking every layer straight onto the
    // picture, from the back, gives the same pixels without a bitmap a layer.
    DrawInto(image, [&](BView* view) {
        view->SetHighColor(picture.background.red, picture.background.green, picture.background.blue);
        view->FillRect(image->Bounds(), B_SOLID_HIGH);
        if (picture.backgroundImage != nullptr)
            view->DrawBitmap(picture.backgroundImage, image->Bounds());
        for (const LayerRecipe& layer : picture.layers)
            Stroke(view, layer, scale);
    });
    return image;
}

} // namespace recipe_renderer
