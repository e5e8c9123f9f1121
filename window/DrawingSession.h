// One drawing: the work of the thread "Drawer" that strokes one curve into a new layer, and
// what the window needs to know of it while it runs.
#pragma once

#include <atomic>

#include <Bitmap.h>

#include "GearCurve.h"
#include "RecipeRecorder.h"

class clsMainWindow;

class DrawingSession
{
public:
    explicit DrawingSession(clsMainWindow* window);

    // The drawing thread's whole work, from reading the fields to DRAWING_COMPLETE.
    void Run();

    // Asks the drawing thread to end within one segment. Called with the window locked.
    void RequestStop();

    // After a stop, once the thread has ended: whatever was stroked becomes a layer like a
    // finished curve. Called with the window locked.
    void FinishAfterStop();

    // Whether the thread got as far as posting DRAWING_COMPLETE.
    bool HasFinished() const { return fPhase.load() == kFinished; }

    // The layer being drawn, stored in the canvas but without its entry yet; null before the
    // bitmap exists and after the entry is made. Read and written with the window locked.
    BBitmap* Bitmap() const { return fBitmap; }

private:
    enum Phase { kStarting, kStroking, kStroked, kAppended, kFinished };

    bool _LockWindow();
    bool _ReadConfiguration();
    bool _MakeLayer();
    bool _Stroke();
    void _AppendLayer();
    void _DiscardLayer();
    const char* _LayerName() const;

    clsMainWindow* fWindow;
    std::atomic<bool> fStop;
    std::atomic<int> fPhase;
    BBitmap* fBitmap;
    gear::GearCurve fCurve;
    float fPenSize;
    // The layer's recipe as it is drawn; it goes to the canvas with the layer's entry.
    RecipeRecorder fRecorder;
    bool fStopped = false;
};
