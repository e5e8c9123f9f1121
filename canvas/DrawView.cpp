/*
 * Composes the canvas picture off screen and shows it. The Draw without arguments fills image with
 * the background, has Rewrite_image merge the layers on a thread of its own, waits for it and
 * shows the result; the Draw with a rectangle only copies from the finished image. Drawing into a
 * bitmap goes through a temporary view from MakeComposingView. The stretched background and the
 * recipes are kept between redraws and dropped when they no longer apply.
 */
#include "DrawView.h"

#include <algorithm>
#include <iterator>

#include "InfoAlert.h"
#include <OS.h>

namespace {

BView* MakeComposingView(const BBitmap* image)
{
    return new (std::nothrow)
        BView(image->Bounds(), "drawer", B_FOLLOW_LEFT | B_FOLLOW_TOP, B_WILL_DRAW | B_SUBPIXEL_PRECISE);
}

} // namespace

DrawView::DrawView(BRect rect, const char* name, uint32 res, uint32 flags)
    : BView(rect, name, res, flags)
    , drag_to_tracker(false)
    , drag_from_tracker(false)
    , messagerunner(nullptr)
    , image(nullptr)
    , bgimage(nullptr)
    , bgcolor {216, 216, 216, 255}
    , fStretched(nullptr)
    , fStretchedFrom(nullptr)
{
    // The destructor deletes what every slot holds, so none may be left unset.
    for (BBitmap*& layer : layers)
        layer = nullptr;
    // The picture covers the view whole at every Draw, so the view's colour is not filled in
    // under it first: that was a megabyte written for nothing at every redraw.
    SetViewColor(B_TRANSPARENT_COLOR);
    if (!_MakeImage())
        RunInfoAlert("Couldn't create the image to be drawn!");
}

DrawView::~DrawView()
{
    delete messagerunner;
    for (BBitmap* layer : layers)
        delete layer;
    // fStretchedFrom is not deleted: it only repeats the address of a background picture.
    delete fStretched;
    delete bgimage;
    delete image;
}

bool DrawView::_MakeImage()
{
    // BRect edges are inclusive, so 0 to 500 by 0 to 501 makes 501 x 502 pixels. The bitmap must
    // accept views, or no composing view could be added to it. One that is made but not valid is
    // turned into null, so callers need test only the pointer.
    image = new (std::nothrow) BBitmap(ImageBounds(), B_RGB32, true, true);
    if (image != nullptr && !image->IsValid()) {
        delete image;
        image = nullptr;
    }
    return image != nullptr;
}

void DrawView::Draw(BRect update)
{
    if (image == nullptr)
        return;
    SetDrawingMode(B_OP_OVER);
    DrawBitmap(image, update, update);
}

void DrawView::SetBackgroundImage(BBitmap* picture)
{
    // Handing in the present picture again must not delete it.
    if (picture == bgimage)
        return;
    // The stretched copy is of the picture being replaced. It can't be recognised later by its
    // source's address alone: the next picture may be allocated where this one was.
    delete fStretched;
    fStretched = nullptr;
    fStretchedFrom = nullptr;
    delete bgimage;
    bgimage = picture;
}

const BBitmap* DrawView::_StretchedBackground()
{
    if (bgimage == nullptr)
        return nullptr;
    if (fStretched != nullptr && fStretchedFrom == bgimage)
        return fStretched;
    delete fStretched;
    fStretched = nullptr;
    fStretchedFrom = nullptr;

    // Without memory for the copy the picture itself is returned; Draw then stretches it while
    // drawing, only without keeping the result.
    BBitmap* stretched = new (std::nothrow) BBitmap(ImageBounds(), B_RGB32, true, true);
    if (stretched == nullptr || !stretched->IsValid()) {
        delete stretched;
        return bgimage;
    }
    BView* painter = MakeComposingView(stretched);
    if (painter == nullptr) {
        delete stretched;
        return bgimage;
    }
    stretched->AddChild(painter);
    if (painter->LockLooper()) {
        painter->DrawBitmap(bgimage, stretched->Bounds());
        // Sync waits until the drawing is done, before the view is deleted and the bitmap is read.
        painter->Sync();
        painter->UnlockLooper();
    }
    stretched->RemoveChild(painter);
    delete painter;
    fStretched = stretched;
    fStretchedFrom = bgimage;
    return fStretched;
}

const LayerRecipe* DrawView::RecipeOf(const BBitmap* layer) const
{
    // The pointer returned leads into the map and stays good only until that recipe is erased.
    auto found = fRecipes.find(layer);
    return found != fRecipes.end() ? &found->second : nullptr;
}

void DrawView::SetRecipe(const BBitmap* layer, const LayerRecipe& recipe)
{
    DropStaleRecipes();
    fRecipes[layer] = recipe;
}

void DrawView::DropStaleRecipes()
{
    // Only addresses are compared, so a key may name a bitmap already deleted.
    std::erase_if(fRecipes, [this](const auto& entry) {
        return std::find(std::begin(layers), std::end(layers), entry.first) == std::end(layers);
    });
}

void DrawView::Draw()
{
    // Every layer deleted, cleared or replaced is followed by a recomposition.
    DropStaleRecipes();
    if (image == nullptr && !_MakeImage()) {
        RunInfoAlert("Could not create the image!");
        return;
    }

    BView* drawer = MakeComposingView(image);
    if (drawer == nullptr) {
        RunInfoAlert("Could not create the image!");
        return;
    }
    image->AddChild(drawer);
    if (drawer->LockLooper()) {
        drawer->SetHighColor(bgcolor.red, bgcolor.green, bgcolor.blue);
        drawer->FillRect(image->Bounds(), B_SOLID_HIGH);
        if (const BBitmap* background = _StretchedBackground())
            drawer->DrawBitmap(background, image->Bounds());
        drawer->Sync();
        drawer->UnlockLooper();
    } else {
        RunInfoAlert("Cannot ackuire the lock on the drawing element");
    }
    image->RemoveChild(drawer);
    delete drawer;

    thread_id merger = spawn_thread(Rewrite_image, "rewriter", B_REAL_TIME_DISPLAY_PRIORITY, this);
    // The thread itself is made when it is resumed, which fails when memory is short.
    if (merger > 0 && resume_thread(merger) == B_OK) {
        status_t ignored;
        // Waiting keeps this thread from touching the image and the layer table while the merger
        // works on them.
        wait_for_thread(merger, &ignored);
    } else {
        RunInfoAlert("Can't invoke image merging thread!", "Too bad");
    }

    DrawBitmap(image);
}

int32 DrawView::Rewrite_image(void* data)
{
    DrawView* view = static_cast<DrawView*>(data);
    const rgb_color transparent = B_TRANSPARENT_32_BIT;

    BView* drawer = MakeComposingView(view->image);
    if (drawer == nullptr)
        exit_thread(0);
    view->image->AddChild(drawer);
    if (drawer->LockLooper()) {
        drawer->SetLowColor(transparent);
        drawer->SetViewColor(transparent);
        drawer->SetDrawingMode(B_OP_OVER);
        // Slot 0 is drawn first and ends up lowest; B_OP_OVER leaves the picture as it is under a
        // layer's transparent pixels, so what lies below shows through.
        for (BBitmap* layer : view->layers) {
            if (layer == nullptr)
                continue;
            drawer->DrawBitmap(layer);
            drawer->Sync();
        }
        drawer->UnlockLooper();
    } else {
        RunInfoAlert("Cannot acquire the lock on the drawing element!");
    }
    view->image->RemoveChild(drawer);
    delete drawer;
    exit_thread(0);
    return 0;
}
