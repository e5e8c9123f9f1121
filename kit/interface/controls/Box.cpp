/*
 * Draws a border around a group of views, with an optional label set into its top edge. The
 * label's line height drives the geometry: the border drops to the middle of the label, and
 * InnerFrame() starts below it. Setters only store the value and invalidate; they move no child
 * views.
 */
#include "Box.h"

#include "ControlLook.h"

#include <cmath>

using kit::ControlLook;

BBox::BBox(BRect frame, const char* name, uint32 resizingMode, uint32 flags, border_style border)
    : BView(frame, name, resizingMode, flags)
    , fBorder(border)
{
    SetFont(be_bold_font);
    SetViewColor(B_TRANSPARENT_COLOR);
}

BBox::~BBox() = default;

void BBox::AttachedToWindow()
{
    BView::AttachedToWindow();
    ControlLook::AdoptParentColor(this);
}

float BBox::_TopEdge() const
{
    if (!fHasLabel)
        return 0;
    // Half the label's height, rounded down: a line of 15 puts the top edge at 7.
    return std::floor(ControlLook::LineHeight(this) / 2);
}

BRect BBox::InnerFrame() const
{
    BRect inner = Bounds();
    const float border = fBorder == B_FANCY_BORDER ? 2 : (fBorder == B_PLAIN_BORDER ? 1 : 0);
    inner.InsetBy(border, border);
    // The label replaces the border's inset at the top. Bounds of 0, 0, 199, 99 with a fancy
    // border and a line height of 15 give 2, 15, 197, 97.
    if (fHasLabel)
        inner.top = Bounds().top + ControlLook::LineHeight(this);
    return inner;
}

void BBox::Draw(BRect updateRect)
{
    const BRect bounds = Bounds();
    BRect edge = bounds;
    edge.top += _TopEdge();
    if (fBorder == B_FANCY_BORDER) {
        // Two frames one pixel apart make the groove; the light one is drawn second and wins where
        // they cross.
        ControlLook::DrawFrame(
            this, BRect(edge.left, edge.top, edge.right - 1, edge.bottom - 1), ControlLook::Shadow());
        ControlLook::DrawFrame(
            this, BRect(edge.left + 1, edge.top + 1, edge.right, edge.bottom), ControlLook::Light());
    } else if (fBorder == B_PLAIN_BORDER) {
        ControlLook::DrawFrame(this, edge, ControlLook::Shadow());
    }
    if (fHasLabel) {
        const float x = bounds.left + 10;
        const float width = std::ceil(StringWidth(fLabel.c_str()));
        SetHighColor(ViewColor());
        // Clears the border behind the label, so it must come after the frame and before the text.
        // A label 50 wide covers 10 to 59 and clears 8 to 61, two pixels more on each side.
        FillRect(BRect(x - 2, bounds.top, x + width + 1, bounds.top + ControlLook::LineHeight(this) - 1));
        SetHighColor(ControlLook::Text());
        DrawString(fLabel.c_str(), BPoint(x, bounds.top + ControlLook::Ascent(this)));
    }
}

void BBox::FrameResized(float width, float height)
{
    // The right and bottom edges move with the size, so the old ones must be painted over.
    Invalidate();
}

void BBox::GetPreferredSize(float* width, float* height)
{
    const float labelWidth = fHasLabel ? std::ceil(StringWidth(fLabel.c_str())) + 24 : 0;
    // One less than the pixel count, as BRect widths go: a label 50 wide gives 50 + 24 - 1 = 73.
    // Without a label the current width is kept.
    if (width != nullptr)
        *width = labelWidth > 0 ? labelWidth - 1 : Bounds().Width();
    if (height != nullptr)
        *height = Bounds().Height();
}

void BBox::SetBorder(border_style border)
{
    if (border == fBorder)
        return;
    fBorder = border;
    Invalidate();
}

void BBox::SetLabel(const char* label)
{
    // Null removes the label, while an empty string still counts as one and lowers the top edge.
    fHasLabel = label != nullptr;
    fLabel = fHasLabel ? label : "";
    Invalidate();
}

const char* BBox::Label() const
{
    return fHasLabel ? fLabel.c_str() : nullptr;
}
