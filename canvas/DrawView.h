// The canvas: it owns the composed picture (a background colour or picture with up to twenty
// curve layers merged over it), shows it, and lets it be dragged out as a file.
#pragma once

#include <map>

#include <Bitmap.h>
#include <MessageRunner.h>
#include <View.h>

#include "LayerRecipe.h"
#include "clsMainWindow.h"

class DrawView : public BView
{
public:
    DrawView(BRect rect, const char* name, uint32 res, uint32 flags);
    virtual ~DrawView();
    virtual void MessageReceived(BMessage* message);
    virtual void Draw(BRect update);
    virtual void MouseDown(BPoint point);
    virtual void MouseUp(BPoint point);

    // Recomposes the picture from the background and the layers, then shows it. Every caller
    // holds the window's lock.
    virtual void Draw();

    void DragToTracker(BPoint point);
    void GetTrackerResponse(BMessage* message);
    static int32 Rewrite_image(void* data);

    // Replaces the background picture (null removes it); the view owns the new one.
    void SetBackgroundImage(BBitmap* picture);

    static BRect ImageBounds() { return BRect(0, 0, 500, 501); }

    // Each layer bitmap's recipe, kept by the bitmap, so that it follows its layer wherever
    // the layer moves. A layer still being drawn has none yet. Read and written with the
    // window locked.
    const LayerRecipe* RecipeOf(const BBitmap* layer) const;
    void SetRecipe(const BBitmap* layer, const LayerRecipe& recipe);
    // Forgets the recipes of bitmaps no longer in the layer table, before a new bitmap may be
    // made where a deleted one was.
    void DropStaleRecipes();

    bool drag_to_tracker;
    bool drag_from_tracker;
    BMessageRunner* messagerunner;
    BBitmap* image;
    BBitmap* bgimage;
    rgb_color bgcolor;
    BBitmap* layers[MAX_LAYERS];

private:
    bool _MakeImage();
    const BBitmap* _StretchedBackground();

    // The background picture stretched to the image's size. Stretching a large picture is the
    // costliest step of a recomposition and its result only changes with the picture.
    BBitmap* fStretched;
    const BBitmap* fStretchedFrom;
    std::map<const BBitmap*, LayerRecipe> fRecipes;
};
