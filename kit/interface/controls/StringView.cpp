/*
 * Draws one line of fixed text, placed by the alignment and centred vertically in the view. The
 * setters change the stored text or alignment and invalidate, and the next Draw works out the
 * position afresh, so no layout is kept between calls.
 */
#include "StringView.h"

#include "ControlLook.h"

#include <cmath>

using kit::ControlLook;

BStringView::BStringView(BRect frame, const char* name, const char* text, uint32 resizingMode, uint32 flags)
    : BView(frame, name, resizingMode, flags)
    , fText(text != nullptr ? text : "")
{
    SetViewColor(B_TRANSPARENT_COLOR);
    SetHighColor(ControlLook::Text());
}

BStringView::~BStringView() = default;

void BStringView::AttachedToWindow()
{
    BView::AttachedToWindow();
    ControlLook::AdoptParentColor(this);
}

void BStringView::Draw(BRect updateRect)
{
    const BRect bounds = Bounds();
    const float width = StringWidth(fText.c_str());
    float x = bounds.left;
    // A BRect's right edge is inclusive, hence the + 1: in bounds 0 to 99, text 40 wide starts at
    // 60.
    if (fAlignment == B_ALIGN_RIGHT)
        x = bounds.right + 1 - width;
    else if (fAlignment == B_ALIGN_CENTER)
        x = bounds.left + (bounds.Width() + 1 - width) / 2;
    DrawString(fText.c_str(), BPoint(std::floor(x), ControlLook::CenteredBaseline(this, bounds)));
}

void BStringView::GetPreferredSize(float* width, float* height)
{
    // Sizes are extents, one less than the pixels covered: text 40.2 wide gives 40.
    if (width != nullptr)
        *width = std::ceil(StringWidth(fText.c_str())) - 1;
    if (height != nullptr)
        *height = ControlLook::LineHeight(this) - 1;
}

void BStringView::SetText(const char* text)
{
    const std::string newText = text != nullptr ? text : "";
    if (newText == fText)
        return;
    fText = newText;
    Invalidate();
}

void BStringView::SetAlignment(alignment flag)
{
    if (flag == fAlignment)
        return;
    fAlignment = flag;
    Invalidate();
}
