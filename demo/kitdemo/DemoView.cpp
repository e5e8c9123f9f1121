/*
 * Paints a fixed test picture and adds the user's clicks and typing to it. The bitmap is rendered
 * once at construction; input handlers only change the stored dots or text and invalidate the area
 * concerned, and Draw repaints everything from that state.
 */
#include "DemoView.h"

#include <AppDefs.h>
#include <Bitmap.h>
#include <Window.h>

const rgb_color DemoView::kDotColor = {0, 0, 255, 255};
const rgb_color DemoView::kBackground = {255, 255, 255, 255};
const rgb_color DemoView::kTextColor = {0, 0, 0, 255};

DemoView::DemoView(BRect frame)
    : BView(frame, "canvas", B_FOLLOW_ALL, B_WILL_DRAW | B_NAVIGABLE)
{
    SetViewColor(kBackground);
    _MakeBitmap();
}

// Defined here, where BBitmap is a complete type, because the unique_ptr in the header sees only a
// forward declaration.
DemoView::~DemoView() = default;

// The bitmap is drawn through a view attached to it, as the program draws its
// layers: a checkerboard with a red diagonal.
void DemoView::_MakeBitmap()
{
    BRect bounds(0, 0, kBitmapSize - 1, kBitmapSize - 1);
    // The last argument lets the bitmap accept child views, which the drawing below depends on.
    fBitmap = std::make_unique<BBitmap>(bounds, B_RGB32, true);
    if (!fBitmap->IsValid())
        return;
    BView* pen = new BView(bounds, "pen", B_FOLLOW_NONE, B_WILL_DRAW);
    fBitmap->AddChild(pen);
    if (pen->LockLooper()) {
        for (int32 y = 0; y < kBitmapSize; y += 8) {
            for (int32 x = 0; x < kBitmapSize; x += 8) {
                // Neighbouring squares alternate: at x 8, y 0 the sum gives 1, odd, so green; at x
                // 8, y 8 it gives 2, so yellow.
                bool dark = ((x + y) / 8) % 2 != 0;
                pen->SetHighColor(dark ? make_color(0, 128, 0) : make_color(255, 255, 0));
                pen->FillRect(BRect(x, y, x + 7, y + 7));
            }
        }
        pen->SetHighColor(255, 0, 0);
        pen->SetPenSize(3);
        pen->StrokeLine(BPoint(0, 0), BPoint(kBitmapSize - 1, kBitmapSize - 1));
        // Drawing commands are buffered, so they are flushed and waited for before the view is
        // taken away.
        pen->Sync();
        pen->UnlockLooper();
    }
    // Detached before deletion, so the bitmap keeps no pointer to a dead view.
    fBitmap->RemoveChild(pen);
    delete pen;
}

void DemoView::Draw(BRect)
{
    // Lines of widths 1, 2, 3 and 10, each in its own colour.
    const float widths[] = {1, 2, 3, 10};
    const rgb_color colors[] = {{0, 0, 0, 255}, {200, 0, 0, 255}, {0, 150, 0, 255}, {255, 128, 0, 255}};
    for (int i = 0; i < 4; i++) {
        SetHighColor(colors[i]);
        SetPenSize(widths[i]);
        // The lines start at y 30, 70, 110 and 150, each falling 20 pixels to the right.
        float y = 30 + 40 * i;
        StrokeLine(BPoint(20, y), BPoint(220, y + 20));
    }
    SetPenSize(1);
    if (fBitmap && fBitmap->IsValid())
        DrawBitmap(fBitmap.get(), BPoint(kBitmapLeft, kBitmapTop));

    SetHighColor(kDotColor);
    for (const BPoint& dot : fDots)
        FillRect(BRect(dot.x - kDotRadius, dot.y - kDotRadius, dot.x + kDotRadius, dot.y + kDotRadius));

    SetHighColor(kTextColor);
    DrawString(fText.c_str(), BPoint(20, kTextBaseline));
}

void DemoView::MouseDown(BPoint where)
{
    MakeFocus(true);
    fDots.push_back(where);
    // The same rectangle that Draw fills: a click at 50, 60 covers 47 to 53 by 57 to 63, 7 pixels
    // each way.
    Invalidate(BRect(where.x - kDotRadius, where.y - kDotRadius, where.x + kDotRadius, where.y + kDotRadius));
}

void DemoView::KeyDown(const char* bytes, int32 numBytes)
{
    if (numBytes == 1 && bytes[0] == B_BACKSPACE) {
        // Remove the last UTF-8 character, continuation bytes included.
        while (!fText.empty() && (uint8(fText.back()) & 0xC0) == 0x80)
            fText.pop_back();
        // The loop has dropped the continuation bytes, so this takes the lead byte. For C3 A9 the
        // loop removes A9 and stops at C3, which goes here; for an ASCII character the loop
        // removes nothing.
        if (!fText.empty())
            fText.pop_back();
    } else if (numBytes > 1 || uint8(bytes[0]) >= 0x20) {
        fText.append(bytes, size_t(numBytes));
    } else {
        BView::KeyDown(bytes, numBytes);
        return;
    }
    // Repaints the full width from y 250 to 280, so that text which became shorter is erased too.
    Invalidate(BRect(0, kTextBaseline - 20, Bounds().right, kTextBaseline + 10));
}
