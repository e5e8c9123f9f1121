/*
 * Supplies the colours, frames, marks, arrows and text metrics that controls draw with. The
 * functions are static and keep no state between calls: they read the font and bounds from the
 * view and draw straight into it. Compound pieces are built from the simpler ones, with a face
 * filled first, then the outline, then the bevel inside it. Triangles, discs and circles are
 * worked out pixel by pixel and emitted as small filled rectangles, while PenSaver puts back the
 * pen state around the drawing.
 */
#include "ControlLook.h"

#include <Font.h>
#include <InterfaceDefs.h>
#include <View.h>

#include <algorithm>
#include <cmath>

namespace kit {

namespace {

    // Restores the high colour and pen size a helper changed.
    class PenSaver
    {
    public:
        // Saves the state and sets a one-pixel pen, so outlines do not depend on the caller's pen
        // size. The view must outlive this object, which keeps only a pointer to it.
        explicit PenSaver(BView* view)
            : fView(view)
            , fColor(view->HighColor())
            , fSize(view->PenSize())
        {
            view->SetPenSize(1);
        }
        ~PenSaver()
        {
            fView->SetHighColor(fColor);
            fView->SetPenSize(fSize);
        }

    private:
        BView* fView;
        rgb_color fColor;
        float fSize;
    };

    void FillSpan(BView* view, float y, float x0, float x1)
    {
        // An empty span arrives with its ends reversed, for instance from a row that no triangle
        // edge crosses.
        if (x1 < x0)
            return;
        view->FillRect(BRect(x0, y, x1, y));
    }

} // namespace

rgb_color ControlLook::Panel()
{
    return ui_color(B_PANEL_BACKGROUND_COLOR);
}

rgb_color ControlLook::Light()
{
    return make_color(255, 255, 255);
}

rgb_color ControlLook::Shadow()
{
    return make_color(152, 152, 152);
}

rgb_color ControlLook::Frame()
{
    return ui_color(B_CONTROL_BORDER_COLOR);
}

rgb_color ControlLook::FrameDisabled()
{
    return make_color(168, 168, 168);
}

rgb_color ControlLook::Text()
{
    return ui_color(B_CONTROL_TEXT_COLOR);
}

rgb_color ControlLook::TextDisabled()
{
    return make_color(140, 140, 140);
}

rgb_color ControlLook::Field()
{
    return ui_color(B_CONTROL_BACKGROUND_COLOR);
}

rgb_color ControlLook::FieldDisabled()
{
    return make_color(232, 232, 232);
}

rgb_color ControlLook::Focus()
{
    return ui_color(B_KEYBOARD_NAVIGATION_COLOR);
}

rgb_color ControlLook::Selection()
{
    return make_color(176, 196, 222);
}

rgb_color ControlLook::ButtonFace()
{
    return make_color(232, 232, 232);
}

rgb_color ControlLook::ButtonFacePressed()
{
    return make_color(190, 190, 190);
}

void ControlLook::AdoptParentColor(BView* view)
{
    // A colour chosen earlier wins, and the low colour is then left alone too.
    if (view->ViewColor() != B_TRANSPARENT_COLOR)
        return;
    // The panel colour stands in when there is no parent or the parent is itself transparent.
    rgb_color color = Panel();
    if (view->Parent() != nullptr && view->Parent()->ViewColor() != B_TRANSPARENT_COLOR)
        color = view->Parent()->ViewColor();
    view->SetViewColor(color);
    view->SetLowColor(color);
}

void ControlLook::DrawBevel(BView* view, BRect rect, bool raised)
{
    PenSaver saver(view);
    view->SetHighColor(raised ? Light() : Shadow());
    view->FillRect(BRect(rect.left, rect.top, rect.right, rect.top));
    view->FillRect(BRect(rect.left, rect.top, rect.left, rect.bottom));
    view->SetHighColor(raised ? Shadow() : Light());
    // The second pair of edges starts one pixel in, so the top right and bottom left corners keep
    // the first colour and the bottom right one takes the second.
    view->FillRect(BRect(rect.left + 1, rect.bottom, rect.right, rect.bottom));
    view->FillRect(BRect(rect.right, rect.top + 1, rect.right, rect.bottom));
}

void ControlLook::DrawFrame(BView* view, BRect rect, rgb_color color)
{
    PenSaver saver(view);
    view->SetHighColor(color);
    view->StrokeRect(rect);
}

void ControlLook::DrawFocusFrame(BView* view, BRect rect)
{
    DrawFrame(view, rect, Focus());
}

void ControlLook::DrawFocusLine(BView* view, float x0, float x1, float y)
{
    PenSaver saver(view);
    view->SetHighColor(Focus());
    view->FillRect(BRect(x0, y, x1, y));
}

void ControlLook::DrawButtonFrame(BView* view, BRect rect, bool pressed, bool enabled)
{
    {
        PenSaver saver(view);
        view->SetHighColor(pressed ? ButtonFacePressed() : ButtonFace());
        view->FillRect(rect.InsetByCopy(1, 1));
    }
    DrawFrame(view, rect, enabled ? Frame() : FrameDisabled());
    // The bevel needs room inside the outline: a width of 4 is five pixels, which leaves three for
    // it.
    if (rect.Width() > 3 && rect.Height() > 3)
        DrawBevel(view, rect.InsetByCopy(1, 1), !pressed);
}

void ControlLook::DrawFieldFrame(BView* view, BRect rect, bool enabled)
{
    {
        PenSaver saver(view);
        view->SetHighColor(enabled ? Field() : FieldDisabled());
        view->FillRect(rect.InsetByCopy(1, 1));
    }
    DrawFrame(view, rect, enabled ? Frame() : FrameDisabled());
}

void ControlLook::FillTriangle(BView* view, BPoint a, BPoint b, BPoint c, rgb_color color)
{
    PenSaver saver(view);
    view->SetHighColor(color);
    // Scan every pixel row the triangle spans and fill the centres inside it.
    const float top = std::floor(std::min({a.y, b.y, c.y}));
    // Rounding outwards may add a row above or below the triangle; no edge crosses such a row, so
    // it draws nothing.
    const float bottom = std::ceil(std::max({a.y, b.y, c.y}));
    const BPoint corners[3] = {a, b, c};
    for (float y = top; y <= bottom; y++) {
        // Starts as a reversed range, which each crossed edge narrows to real ends.
        float x0 = 1e9f, x1 = -1e9f;
        for (int i = 0; i < 3; i++) {
            const BPoint p = corners[i];
            const BPoint q = corners[(i + 1) % 3];
            if ((y < std::min(p.y, q.y)) || (y > std::max(p.y, q.y)))
                continue;
            // A horizontal edge lies wholly on this row, so both its ends count. Handling it here
            // also avoids dividing by zero below.
            if (p.y == q.y) {
                x0 = std::min({x0, p.x, q.x});
                x1 = std::max({x1, p.x, q.x});
                continue;
            }
            const float x = p.x + (y - p.y) * (q.x - p.x) / (q.y - p.y);
            x0 = std::min(x0, x);
            x1 = std::max(x1, x);
        }
        // The span takes pixels whose centres lie less than half a pixel outside the edges; the
        // 0.001 leaves out those exactly half a pixel away. Corners (3, 4.5), (9, 4.5) and (6,
        // 7.5) cross row 5 at 3.5 and 8.5, which fills pixels 4 to 8, then 5 to 7 on row 6 and 6
        // alone on row 7.
        FillSpan(view, y, std::ceil(x0 - 0.5f + 0.001f), std::floor(x1 + 0.5f - 0.001f));
    }
}

void ControlLook::FillDisc(BView* view, BRect rect, rgb_color color)
{
    PenSaver saver(view);
    view->SetHighColor(color);
    const float cx = (rect.left + rect.right) / 2;
    const float cy = (rect.top + rect.bottom) / 2;
    // Half the pixel count, since the disc reaches the outer edges of its pixels. A square from 0
    // to 4 has radius 2.5 and gets rows of 3, 5, 5, 5 and 3 pixels.
    const float r = (rect.Width() + 1) / 2;
    // Pixel centres within the radius, with a little slack so that the disc is round at
    // small sizes.
    for (float y = std::ceil(rect.top); y <= std::floor(rect.bottom); y++) {
        const float dy = y - cy;
        const float reach = r * r - dy * dy + r * 0.5f;
        // The square root below needs a value that is not negative.
        if (reach < 0)
            continue;
        const float half = std::sqrt(reach);
        FillSpan(view, y, std::ceil(cx - half), std::floor(cx + half));
    }
}

void ControlLook::StrokeCircle(BView* view, BRect rect, rgb_color color)
{
    PenSaver saver(view);
    view->SetHighColor(color);
    const float cx = (rect.left + rect.right) / 2;
    const float cy = (rect.top + rect.bottom) / 2;
    // Unlike the disc's, this radius runs between pixel centres: a square 13 pixels wide has
    // Width() 12 and radius 6, so the outermost pixels lie on the circle. Only the width is used,
    // so the rectangle has to be square.
    const float r = rect.Width() / 2;
    // The pixels whose centres lie within half a pixel of the circle.
    for (float y = rect.top; y <= rect.bottom; y++) {
        for (float x = rect.left; x <= rect.right; x++) {
            const float d = std::hypot(x - cx, y - cy);
            if (std::fabs(d - r) <= 0.5f)
                view->FillRect(BRect(x, y, x, y));
        }
    }
}

void ControlLook::DrawArrow(BView* view, BRect rect, int direction, rgb_color color)
{
    const float cx = std::floor((rect.left + rect.right) / 2);
    const float cy = std::floor((rect.top + rect.bottom) / 2);
    // The base is 2 * s long and the tip lies s from it. A square from 0 to 12 gives s = 3; small
    // ones stop at 2 so that the arrow stays visible.
    const float s = std::max(2.0f, std::floor(std::min(rect.Width(), rect.Height()) / 4));
    switch (direction) {
    case 0:
        FillTriangle(
            view, BPoint(cx - s / 2, cy - s), BPoint(cx - s / 2, cy + s), BPoint(cx + s / 2, cy), color);
        break;
    case 1:
        FillTriangle(
            view, BPoint(cx - s, cy - s / 2), BPoint(cx + s, cy - s / 2), BPoint(cx, cy + s / 2), color);
        break;
    case 2:
        FillTriangle(
            view, BPoint(cx + s / 2, cy - s), BPoint(cx + s / 2, cy + s), BPoint(cx - s / 2, cy), color);
        break;
    // Direction 3, and any value not listed above, points up.
    default:
        FillTriangle(
            view, BPoint(cx - s, cy + s / 2), BPoint(cx + s, cy + s / 2), BPoint(cx, cy - s / 2), color);
        break;
    }
}

namespace {
    const float kMarkSize = 13;
    const float kMarkGap = 6;
} // namespace

BRect ControlLook::MarkRect(const BView* view)
{
    const BRect bounds = view->Bounds();
    // Centres the mark by pixel count: bounds 21 pixels high give (21 - 13) / 2 = 4, so the mark
    // covers rows 4 to 16. Flooring keeps it on whole pixels.
    const float top = std::floor(bounds.top + (bounds.Height() + 1 - kMarkSize) / 2);
    return BRect(bounds.left + 1, top, bounds.left + kMarkSize, top + kMarkSize - 1);
}

float ControlLook::MarkLabelX()
{
    // One pixel of margin, the mark and the gap: 1 + 13 + 6 = 20.
    return 1 + kMarkSize + kMarkGap;
}

void ControlLook::GetMarkControlSize(const BView* view, const char* label, float* width, float* height)
{
    const float labelWidth = label != nullptr ? std::ceil(view->StringWidth(label)) : 0;
    // A label 40.3 wide is rounded up to 41, giving 20 + 41 + 2 - 1 = 62. Either pointer may be
    // null when that size is not wanted.
    if (width != nullptr)
        *width = MarkLabelX() + labelWidth + 2 - 1;
    if (height != nullptr)
        *height = std::max(LineHeight(view) + 2, kMarkSize + 2) - 1;
}

void ControlLook::DrawMarkLabel(BView* view, const char* label, rgb_color color, bool focus)
{
    // Without a label there is no focus line either.
    if (label == nullptr)
        return;
    PenSaver saver(view);
    const BRect bounds = view->Bounds();
    const float baseline = CenteredBaseline(view, bounds);
    view->SetHighColor(color);
    view->DrawString(label, BPoint(bounds.left + MarkLabelX(), baseline));
    if (focus) {
        const float x0 = bounds.left + MarkLabelX();
        // The line ends on the label's last pixel column, and its row is held inside the view when
        // the descent space is short.
        DrawFocusLine(
            view, x0, x0 + std::ceil(view->StringWidth(label)) - 1, std::min(bounds.bottom, baseline + 2));
    }
}

std::string ControlLook::Truncate(const BView* view, const char* text, float width)
{
    if (text == nullptr)
        return std::string();
    std::string whole(text);
    if (view->StringWidth(whole.c_str()) <= width)
        return whole;
    static const char kEllipsis[] = "\xE2\x80\xA6";
    // The room left for text once the ellipsis has its share; it can be negative.
    const float room = width - view->StringWidth(kEllipsis);
    size_t end = whole.size();
    while (end > 0) {
        // Steps back over UTF-8 continuation bytes, so a character is dropped whole: for "café",
        // five bytes long, end goes from 5 to 3. If no character fits, end reaches 0 and the
        // ellipsis is returned alone.
        do {
            end--;
        } while (end > 0 && (static_cast<unsigned char>(whole[end]) & 0xC0) == 0x80);
        if (view->StringWidth(whole.c_str(), int32(end)) <= room)
            break;
    }
    return whole.substr(0, end) + kEllipsis;
}

float ControlLook::DrawFittingLabel(BView* view, const char* text, BPoint where, float width)
{
    // Truncate would still return an ellipsis for a width of zero, so that case stops here.
    if (text == nullptr || width <= 0)
        return 0;
    const std::string shown = Truncate(view, text, width);
    view->DrawString(shown.c_str(), where);
    return view->StringWidth(shown.c_str());
}

float ControlLook::Ascent(const BView* view)
{
    font_height height;
    view->GetFontHeight(&height);
    return std::ceil(height.ascent);
}

float ControlLook::Descent(const BView* view)
{
    font_height height;
    view->GetFontHeight(&height);
    return std::ceil(height.descent);
}

float ControlLook::LineHeight(const BView* view)
{
    font_height height;
    view->GetFontHeight(&height);
    // Rounds the sum, not the parts: ascent 11.3 and descent 2.4 give 14, while Ascent() +
    // Descent() gives 12 + 3 = 15.
    return std::ceil(height.ascent + height.descent);
}

float ControlLook::CenteredBaseline(const BView* view, BRect rect)
{
    font_height height;
    view->GetFontHeight(&height);
    const float textHeight = height.ascent + height.descent;
    // Uses the unrounded metrics and floors once at the end. With top 0, 21 pixel rows and those
    // same metrics, (21 - 13.7) / 2 + 11.3 = 14.95, so the baseline is row 14.
    return std::floor(rect.top + (rect.Height() + 1 - textHeight) / 2 + height.ascent);
}

} // namespace kit
