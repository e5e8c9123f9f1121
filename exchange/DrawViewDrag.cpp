// The canvas's mouse handling: a press held for a quarter of a second drags the picture out,
// and a folder window that accepts it answers with where the TGA file is to be written.
#include <cstring>

#include <Alert.h>
#include <Messenger.h>

#include "DrawView.h"
#include "PictureFile.h"
#include "clsApp.h"

namespace {

const bigtime_t kDragDelay = 250000;

} // namespace

void DrawView::MouseDown(BPoint point)
{
    drag_to_tracker = true;
    BMessage start(DRAG_START);
    start.AddPoint("point", point);
    // A pending timer of an earlier press is cancelled: its press has been superseded.
    delete messagerunner;
    messagerunner = new BMessageRunner(BMessenger(this), &start, kDragDelay, 1);
}

void DrawView::MouseUp(BPoint point)
{
    drag_to_tracker = false;
}

void DrawView::MessageReceived(BMessage* message)
{
    switch (message->what) {
    case DRAG_START: {
        BPoint point;
        if (message->FindPoint("point", &point) == B_OK)
            DragToTracker(point);
        break;
    }
    case B_COPY_TARGET:
        GetTrackerResponse(message);
        break;
    default:
        BView::MessageReceived(message);
        break;
    }
}

void DrawView::DragToTracker(BPoint point)
{
    delete messagerunner;
    messagerunner = nullptr;
    if (!drag_to_tracker)
        return;
    drag_to_tracker = false;

    if (image == nullptr || (image->ColorSpace() != B_RGB32 && image->ColorSpace() != B_RGBA32))
        return;
    BBitmap* dragged = new (std::nothrow) BBitmap(image->Bounds(), B_RGBA32, false, false);
    if (dragged == nullptr)
        return;
    if (dragged->Bits() == nullptr || !dragged->IsValid()) {
        delete dragged;
        return;
    }

    const int32 height = image->Bounds().IntegerHeight() + 1;
    const int32 rowBytes = image->BytesPerRow();
    std::memcpy(dragged->Bits(), image->Bits(), size_t(rowBytes) * height);
    const int32 area = (image->Bounds().IntegerWidth() + 1) * height;
    uint8* pixel = static_cast<uint8*>(dragged->Bits());
    for (int32 i = 0; i < area; i++, pixel += 4)
        pixel[3] = 127;

    BMessage drag(B_SIMPLE_DATA);
    drag.AddInt32("be:actions", B_COPY_TARGET);
    drag.AddString("be:filetypes", "application/octet-stream");
    drag.AddString("be:types", "application/octet-stream");
    drag.AddString("be:clip_name", "Gyrelle Bitmap");
    DragMessage(&drag, dragged, B_OP_BLEND, point, nullptr);
}

void DrawView::GetTrackerResponse(BMessage* message)
{
    entry_ref directory;
    const char* name = nullptr;
    if (message->FindRef("directory", &directory) != B_OK || message->FindString("name", &name) != B_OK
        || name == nullptr || image == nullptr)
        return;
    // The folder and the name come from another program: only a plain name in an existing
    // folder is written, and only through a temporary file renamed into place.
    PictureFile file(directory, name);
    if (file.InitCheck() != B_OK)
        return;
    if (file.Write(&image, B_TGA_FORMAT) != B_OK) {
        (new BAlert(nullptr, "Could not drop image to Tracker.", "OK", nullptr, nullptr, B_WIDTH_AS_USUAL,
             B_INFO_ALERT))
            ->Go();
    }
}
