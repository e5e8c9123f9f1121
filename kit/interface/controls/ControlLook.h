// ControlLook: the shared drawing of the calm grey look, so that every control and menu
// bevels, frames and marks focus the same way.
#pragma once

#include <GraphicsDefs.h>
#include <Rect.h>

#include <string>

class BView;

namespace kit {

// Every helper draws with the view's drawing calls, leaves the view's high colour and pen
// size as it found them, and works in the view's own coordinates. Rectangles are inclusive,
// as everywhere in the kit.
class ControlLook
{
public:
    // The colours of the look.
    static rgb_color Panel(); // 216, 216, 216
    static rgb_color Light(); // the lit edge of a bevel
    static rgb_color Shadow(); // the dark edge of a bevel
    static rgb_color Frame(); // outlines of controls
    static rgb_color FrameDisabled(); // outlines of disabled controls
    static rgb_color Text(); // labels
    static rgb_color TextDisabled(); // labels of disabled controls
    static rgb_color Field(); // the inside of fields, boxes and marks
    static rgb_color FieldDisabled();
    static rgb_color Focus(); // the keyboard focus mark
    static rgb_color Selection(); // selected text and the highlighted menu item
    static rgb_color ButtonFace(); // the face of buttons and thumbs
    static rgb_color ButtonFacePressed();

    // Views of the look are made with B_TRANSPARENT_COLOR as their view colour, meaning
    // "not chosen"; when attached, such a view takes its parent's view colour (or the
    // panel colour), as its view and low colour. A colour set before that is kept.
    static void AdoptParentColor(BView* view);

    // A one-pixel bevel on the edge of `rect`: raised (light top and left, shadow bottom
    // and right) or sunken (the other way round).
    static void DrawBevel(BView* view, BRect rect, bool raised);
    // A one-pixel outline in `color`.
    static void DrawFrame(BView* view, BRect rect, rgb_color color);
    // The focus mark around a rectangle: a one-pixel outline in the focus colour.
    static void DrawFocusFrame(BView* view, BRect rect);
    // The focus mark under a label: a line from x0 to x1 on row y.
    static void DrawFocusLine(BView* view, float x0, float x1, float y);
    // A raised button face with an outline, filled with `face`.
    static void DrawButtonFrame(BView* view, BRect rect, bool pressed, bool enabled);
    // A sunken field (text entry, check box square) with an outline.
    static void DrawFieldFrame(BView* view, BRect rect, bool enabled);
    // A solid triangle given by its three corners, filled row by row.
    static void FillTriangle(BView* view, BPoint a, BPoint b, BPoint c, rgb_color color);
    // A solid disc and a one-pixel circle inside the square `rect`.
    static void FillDisc(BView* view, BRect rect, rgb_color color);
    static void StrokeCircle(BView* view, BRect rect, rgb_color color);
    // A small arrow head pointing in the direction given (0 right, 1 down, 2 left, 3 up),
    // centred in `rect`.
    static void DrawArrow(BView* view, BRect rect, int direction, rgb_color color);

    // Check boxes and radio buttons: a mark (square or circle) at the left, the label
    // right of it. MarkRect is the mark's square in the view's bounds; the label starts at
    // MarkLabelX. DrawMarkLabel draws the label, with the focus line under it when asked.
    static BRect MarkRect(const BView* view);
    static float MarkLabelX();
    static void GetMarkControlSize(const BView* view, const char* label, float* width, float* height);
    static void DrawMarkLabel(BView* view, const char* label, rgb_color color, bool focus);

    // Draws a label that must fit into `width` pixels from `where` (its baseline start), in
    // the view's font, as Truncate shortens it: labels never change size to fit, so that
    // labels side by side look alike. Returns the width drawn.
    static float DrawFittingLabel(BView* view, const char* text, BPoint where, float width);

    // `text` as it fits into `width` pixels in the view's font: whole, or cut at a
    // character boundary and ended with an ellipsis.
    static std::string Truncate(const BView* view, const char* text, float width);

    // Text metrics of the view's font: ascent, descent, and the whole line height
    // rounded up to pixels.
    static float Ascent(const BView* view);
    static float Descent(const BView* view);
    static float LineHeight(const BView* view);
    // The baseline that centres one line of text vertically in `rect`.
    static float CenteredBaseline(const BView* view, BRect rect);
};

} // namespace kit
