// One drawing, from reading the fields to DRAWING_COMPLETE.
#include "DrawingSession.h"

#include "DrawingPace.h"

#include <cstdio>
#include <ctime>
#include <new>

#include "InfoAlert.h"
#include <RadioButton.h>

#include "DrawView.h"
#include "GearClamp.h"
#include "LayerItem.h"
#include "RandomPen.h"
#include "StrokeFeed.h"
#include "clsApp.h"
#include "clsMainWindow.h"

namespace {

// How long the drawing thread waits for the window at a time before it looks whether it has
// been asked to stop; the window thread may be waiting for it to end.
const bigtime_t kLockPoll = 20000;

void WriteField(BTextControl* field, int value)
{
    char text[16];
    std::snprintf(text, sizeof(text), "%d", value);
    if (field->LockLooper()) {
        field->SetText(text);
        field->UnlockLooper();
    }
}

bool IsOn(clsMainWindow* window, const char* name)
{
    BRadioButton* button = dynamic_cast<BRadioButton*>(window->FindView(name));
    return button != nullptr && button->Value() != 0;
}

} // namespace

DrawingSession::DrawingSession(clsMainWindow* window)
    : fWindow(window)
    , fStop(false)
    , fPhase(kStarting)
    , fBitmap(nullptr)
    , fPenSize(1)
{
}

void DrawingSession::RequestStop()
{
    fStop.store(true);
}

bool DrawingSession::_LockWindow()
{
    for (;;) {
        status_t result = fWindow->LockWithTimeout(kLockPoll);
        if (result == B_OK)
            return true;
        if (result != B_TIMED_OUT || fStop.load())
            return false;
    }
}

void DrawingSession::Run()
{
    if (!_LockWindow())
        return;
    bool made = _ReadConfiguration() && _MakeLayer();
    fWindow->Unlock();

    if (made) {
        if (_Stroke()) {
            fPhase.store(kStroked);
            if (fStop.load() || !_LockWindow())
                return;
            _AppendLayer();
            fWindow->Unlock();
        } else if (_LockWindow()) {
            _DiscardLayer();
            fWindow->Unlock();
        }
    }

    if (fStop.load() || !_LockWindow())
        return;
    fWindow->Drawing->Draw();
    fPhase.store(kFinished);
    fWindow->PostMessage(DRAWING_COMPLETE);
    fWindow->Unlock();
}

bool DrawingSession::_ReadConfiguration()
{
    clsMainWindow* w = fWindow;
    const bool thirdGear = w->trdg->Value() != 0;
    GearValues values = ClampGears(w->main_rad->Text(), w->sub_rad->Text(), w->int_rad->Text(),
        w->hole_pos->Text(), thirdGear, w->sub_R);
    w->main_R = values.main_R;
    w->sub_R = values.sub_R;
    w->int_R = values.int_R;
    w->hole_P = values.hole_P;
    w->cur_GCD = clsMainWindow::GCD(w->main_R, w->int_R);

    WriteField(w->main_rad, w->main_R);
    if (thirdGear)
        WriteField(w->sub_rad, w->sub_R);
    WriteField(w->int_rad, w->int_R);
    WriteField(w->hole_pos, w->hole_P);

    // Read now, with the window locked, rather than from the stroking loop.
    fCurve.main_R = w->main_R;
    fCurve.sub_R = w->sub_R;
    fCurve.int_R = w->int_R;
    fCurve.hole_P = w->hole_P;
    fCurve.third_gear = thirdGear;
    fCurve.fixed_angle = w->angle->Value() != 0;
    fCurve.cur_GCD = w->cur_GCD;
    fPenSize = float(w->pen_width->Value());
    return true;
}

bool DrawingSession::_MakeLayer()
{
    // A command handled since the press (moving the top layer forward) may have left a gap
    // that only the next command would close; the new layer's place is counted without it.
    fWindow->compact_layers();
    if (overall_number > MAX_LAYERS) {
        RunInfoAlert("Maximum number of layers exceeded, delete some first!", "Ok, I'll do it!");
        return false;
    }
    const int index = overall_number - 1;
    DrawView* canvas = fWindow->Drawing;
    if (canvas->layers[index] != nullptr) {
        RunInfoAlert("The bitmap layer is already taken!");
        delete canvas->layers[index];
        canvas->layers[index] = nullptr;
    }
    canvas->DropStaleRecipes();
    BBitmap* bitmap = new (std::nothrow) BBitmap(DrawView::ImageBounds(), B_RGB32, true, true);
    if (bitmap != nullptr && !bitmap->IsValid()) {
        delete bitmap;
        bitmap = nullptr;
    }
    canvas->layers[index] = bitmap;
    fBitmap = bitmap;
    if (bitmap == nullptr) {
        RunInfoAlert("Can't allocate new layer bitmap!");
        RunInfoAlert("++ Can't lock the drawing element!");
        return false;
    }
    bitmap->AddChild(fWindow->im_bit);
    fPhase.store(kStroking);
    return true;
}

bool DrawingSession::_Stroke()
{
    BView* pen = fWindow->im_bit;
    if (!pen->LockLooper()) {
        fBitmap->RemoveChild(pen);
        RunInfoAlert("++ Can't lock the drawing element!");
        return false;
    }
    uint32* pixel = static_cast<uint32*>(fBitmap->Bits());
    uint32* end = pixel + fBitmap->BitsLength() / 4;
    for (; pixel < end; pixel++)
        *pixel = B_TRANSPARENT_MAGIC_RGBA32;

    pen->SetViewColor(0, 0, 0, 255);
    pen->SetLowColor(0, 0, 0, 255);

    rgb_color colour = fWindow->Colour.load();
    const bool random = fWindow->RandomPenOn();
    if (random) {
        gear::RandomPen::Channels first
            = gear::RandomPen::FirstColour(gear::RandomPen::SeedOf(std::time(nullptr)));
        colour.red = first.red;
        colour.green = first.green;
        colour.blue = first.blue;
        fWindow->Colour.store(colour);
    }
    pen->SetHighColor(colour);
    pen->SetPenSize(fPenSize);
    fRecorder.Start(fCurve, int(fPenSize), random, colour);

    // The points are computed, and then given their ends and colours, by threads of their own
    // ahead of this one, so that only the stroke is left here.
    StrokeFeed feed(fCurve, fWindow->fRandomPen, fWindow->Colour, colour, fStop, fRecorder);
    while (!fStop.load()) {
        const StrokeFeed::Batch* batch = feed.Next();
        if (batch == nullptr)
            break;
        // Each segment in the pen's colour at its point, as if the high colour were set before
        // each one; the view's high colour ends as the last one. A batch all in one colour is
        // stroked in the high colour, which lets the view skip the colours.
        if (batch->uniform) {
            pen->SetHighColor(batch->last);
            pen->StrokeLines(batch->ends.data(), int32(batch->count));
        } else {
            pen->StrokeLines(batch->ends.data(), batch->colours.data(), int32(batch->count));
            pen->SetHighColor(batch->last);
        }
        fRecorder.Stroked(batch->count);
        pen->Sync();
        // The layer's lock is handed over after every batch, so that a recomposition asked for
        // during a long curve shows the part stroked so far without waiting for all of it.
        pen->UnlockLooper();
        DrawingPace::AfterBatch(fStop);
        pen->LockLooper();
    }
    fStopped = fStop.load();
    pen->Sync();
    pen->UnlockLooper();
    fBitmap->RemoveChild(pen);
    return true;
}

void DrawingSession::_DiscardLayer()
{
    // A layer that could not be stroked is taken out again, so that no bitmap stays in the
    // canvas without an entry.
    DrawView* canvas = fWindow->Drawing;
    for (BBitmap*& layer : canvas->layers) {
        if (layer == fBitmap) {
            delete layer;
            layer = nullptr;
        }
    }
    fBitmap = nullptr;
}

const char* DrawingSession::_LayerName() const
{
    static const struct
    {
        const char* view;
        const char* layer;
    } kNames[] = {
        {"red", "Red"},
        {"green", "Green"},
        {"blue", "Blue"},
        {"yellow", "Yellow"},
        {"orange", "Orange"},
        {"random", "Random"},
        {"violet", "Violet"},
    };
    for (const auto& name : kNames) {
        if (IsOn(fWindow, name.view))
            return name.layer;
    }
    return "Unknown";
}

void DrawingSession::_AppendLayer()
{
    DrawView* canvas = fWindow->Drawing;
    int index = 0;
    while (index < MAX_LAYERS && canvas->layers[index] != fBitmap)
        index++;
    fBitmap = nullptr;
    if (index == MAX_LAYERS)
        return;
    canvas->SetRecipe(canvas->layers[index], fRecorder.Recipe(fStopped));
    const int slot = index + 1;
    LayerItem* entry = new LayerItem(_LayerName(), slot);
    fWindow->layers[slot] = entry;
    fWindow->M_layers->AddItem(entry);
    fPhase.store(kAppended);
}

void DrawingSession::FinishAfterStop()
{
    const int phase = fPhase.load();
    if (phase == kStroked)
        _AppendLayer();
    if (phase == kStroked || phase == kAppended) {
        fWindow->Rebuild_Layers();
        fWindow->Drawing->Draw();
    }
}
