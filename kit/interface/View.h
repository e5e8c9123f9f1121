// BView: a rectangle of a window (or of a bitmap) that draws and takes input.
#pragma once

#include <AppDefs.h>
#include <Font.h>
#include <GraphicsDefs.h>
#include <Handler.h>
#include <InterfaceDefs.h>
#include <Point.h>
#include <Rect.h>
#include <SupportDefs.h>

#include <cstddef>
#include <new>
#include <vector>

class BBitmap;
class BMessage;
class BWindow;

namespace kit {
class DrawingTarget;
class LockOwner;
class ViewRoot;
class WindowPort;
}

// Event masks of SetMouseEventMask.
enum {
    B_POINTER_EVENTS = 0x00000001,
    B_KEYBOARD_EVENTS = 0x00000002,
};
// Event mask options.
enum {
    B_LOCK_WINDOW_FOCUS = 0x00000001,
    B_SUSPEND_VIEW_FOCUS = 0x00000002,
    B_NO_POINTER_HISTORY = 0x00000004,
};

// Font mask of SetFont.
enum {
    B_FONT_FAMILY_AND_STYLE = 0x00000001,
    B_FONT_SIZE = 0x00000002,
    B_FONT_FACE = 0x00000100,
    B_FONT_ALL = 0x000001FF,
};

// Geometry. A view's frame is in its parent's coordinates (the window's, or the
// bitmap's, for a top view); its bounds are the same size, in its own coordinates,
// at the origin unless it was scrolled. Both edges of a rectangle are inside it:
// a frame from 0 to 500 is 501 pixels wide. Pixel (x, y) of a view is centred on the
// point (x, y) of its coordinates.
//
// Painting order. The window paints a region by walking its view tree: a parent
// before its children, siblings in the order they were added, so a later sibling
// covers an earlier one where they overlap. A view's own painting is its view
// colour (unless it is B_TRANSPARENT_COLOR) followed by Draw() when it has
// B_WILL_DRAW. A view without B_WILL_DRAW has nothing to show but its view colour,
// so that colour is a background: it is laid under all its siblings, before the
// first of them is painted, and never covers another view's drawing. Its own
// children are painted at its place in the order as usual. Hit-testing follows
// the same picture: the pointer finds the top-most painted view, and a view without
// B_WILL_DRAW is found only where none of its siblings lies. So a full-size panel
// without B_WILL_DRAW, added last to a window, is the grey behind every other
// view, and the views added before it stay visible and usable.
//
// Drawing. The drawing calls paint at once into the window's back buffer (or the
// bitmap's pixels), clipped to the part of the view inside all its ancestors and,
// during an update, to the region being updated. Whoever draws holds the view's
// looper lock: the window's, or the bitmap's for a view attached to a bitmap. The
// window shows what was drawn at the end of the message it is handling, or when
// Flush() or Sync() is called; drawing from another thread (holding the lock) is
// shown by the window's thread right after that thread lets the lock go (a checked
// build reports a drawing call made without the lock, see Check.h). A view
// attached to nothing draws nothing. On a B_RGB32 target every pen colour is drawn
// with alpha 255 (see B_TRANSPARENT_MAGIC_RGBA32).
class BView : public BHandler
{
public:
    BView(BRect frame, const char* name, uint32 resizingMode, uint32 flags);
    virtual ~BView(); // deletes the children; the view must be detached first

    // Test hook: GYRELLE_TEST_FAIL_VIEW_ALLOC="n" (an ordinal from 1, or several
    // separated by commas) makes the n-th `new (std::nothrow)` of a BView or of any
    // class derived from it in this process return nullptr, so that tests of a real
    // binary can drive its out-of-memory road. Plain `new` is never affected.
    static void* operator new(size_t size);
    static void* operator new(size_t size, const std::nothrow_t&) noexcept;
    static void* operator new(size_t size, void* where) noexcept { return where; }
    static void operator delete(void* pointer) noexcept;
    static void operator delete(void* pointer, const std::nothrow_t&) noexcept;
    static void operator delete(void*, void*) noexcept { }

    // Hooks.
    virtual void AttachedToWindow();
    virtual void AllAttached();
    virtual void DetachedFromWindow();
    virtual void AllDetached();
    virtual void Draw(BRect updateRect);
    virtual void DrawAfterChildren(BRect updateRect); // B_DRAW_ON_CHILDREN views only
    virtual void MouseDown(BPoint where);
    virtual void MouseUp(BPoint where);
    virtual void MouseMoved(BPoint where, uint32 transit, const BMessage* dragMessage);
    virtual void KeyDown(const char* bytes, int32 numBytes);
    virtual void KeyUp(const char* bytes, int32 numBytes);
    virtual void MessageReceived(BMessage* message) override;
    virtual void FrameMoved(BPoint newPosition); // B_FRAME_EVENTS views only
    virtual void FrameResized(float newWidth, float newHeight); // B_FRAME_EVENTS views only
    virtual void Pulse(); // B_PULSE_NEEDED views only
    virtual void WindowActivated(bool active);
    virtual void MakeFocus(bool focus = true);
    virtual void GetPreferredSize(float* width, float* height); // default: the frame's size
    virtual void ResizeToPreferred();
    virtual void SetFlags(uint32 flags);
    virtual void SetResizingMode(uint32 mode);

    // The tree. A view added to another becomes its child and is owned by it;
    // `before` (a child of this view, or nullptr for the end) orders it among its
    // siblings. A view that already has a parent, a window or a bitmap is not
    // added, nor one added to a running window whose lock the caller does not hold
    // (a checked build reports both, see Check.h); the caller keeps it then.
    // RemoveChild and RemoveSelf detach without deleting.
    void AddChild(BView* child, BView* before = nullptr);
    bool RemoveChild(BView* child);
    bool RemoveSelf();
    int32 CountChildren() const { return int32(fChildren.size()); }
    BView* ChildAt(int32 index) const;
    BView* NextSibling() const;
    BView* PreviousSibling() const;
    BView* Parent() const; // nullptr for a top view of a window or bitmap
    BWindow* Window() const { return fWindow; }
    BBitmap* Bitmap() const { return fBitmap; } // kit extension: the bitmap attached to
    BView* FindView(const char* name) const; // this view or a descendant, by name

    BRect Frame() const { return fFrame; }
    BRect Bounds() const;
    uint32 ResizingMode() const { return fResizingMode; }
    uint32 Flags() const { return fFlags; }

    void MoveBy(float dx, float dy);
    void MoveTo(BPoint where);
    void MoveTo(float x, float y) { MoveTo(BPoint(x, y)); }
    void ResizeBy(float dx, float dy);
    void ResizeTo(float width, float height);
    void ScrollBy(float dx, float dy);
    void ScrollTo(BPoint where); // the point of this view's coordinates at its top left
    void ScrollTo(float x, float y) { ScrollTo(BPoint(x, y)); }

    void Hide();
    void Show();
    bool IsHidden() const; // hidden itself or through an ancestor
    bool IsFocus() const;

    // Coordinates. "Screen" is the window's content origin plus the window's
    // position; a view in a bitmap counts the bitmap's origin as the screen's.
    void ConvertToParent(BPoint* point) const;
    BPoint ConvertToParent(BPoint point) const;
    void ConvertFromParent(BPoint* point) const;
    BPoint ConvertFromParent(BPoint point) const;
    void ConvertToParent(BRect* rect) const;
    BRect ConvertToParent(BRect rect) const;
    void ConvertFromParent(BRect* rect) const;
    BRect ConvertFromParent(BRect rect) const;
    void ConvertToScreen(BPoint* point) const;
    BPoint ConvertToScreen(BPoint point) const;
    void ConvertFromScreen(BPoint* point) const;
    BPoint ConvertFromScreen(BPoint point) const;
    void ConvertToScreen(BRect* rect) const;
    BRect ConvertToScreen(BRect rect) const;
    void ConvertFromScreen(BRect* rect) const;
    BRect ConvertFromScreen(BRect rect) const;
    // Kit extension: to and from the window's content coordinates.
    BPoint ConvertToWindow(BPoint point) const;
    BPoint ConvertFromWindow(BPoint point) const;

    // Drawing state.
    void SetViewColor(rgb_color color);
    void SetViewColor(uint8 r, uint8 g, uint8 b, uint8 a = 255) { SetViewColor(make_color(r, g, b, a)); }
    rgb_color ViewColor() const { return fViewColor; }
    void SetHighColor(rgb_color color) { fHighColor = color; }
    void SetHighColor(uint8 r, uint8 g, uint8 b, uint8 a = 255) { fHighColor = make_color(r, g, b, a); }
    rgb_color HighColor() const { return fHighColor; }
    void SetLowColor(rgb_color color) { fLowColor = color; }
    void SetLowColor(uint8 r, uint8 g, uint8 b, uint8 a = 255) { fLowColor = make_color(r, g, b, a); }
    rgb_color LowColor() const { return fLowColor; }
    void SetPenSize(float size) { fPenSize = size; }
    float PenSize() const { return fPenSize; }
    void SetDrawingMode(drawing_mode mode) { fDrawingMode = mode; }
    drawing_mode DrawingMode() const { return fDrawingMode; }
    void MovePenTo(BPoint where) { fPenLocation = where; }
    void MovePenTo(float x, float y) { fPenLocation = BPoint(x, y); }
    void MovePenBy(float dx, float dy);
    BPoint PenLocation() const { return fPenLocation; }
    void SetFont(const BFont* font, uint32 mask = B_FONT_ALL);
    void GetFont(BFont* font) const;
    void SetFontSize(float size);
    float StringWidth(const char* string) const;
    float StringWidth(const char* string, int32 length) const;
    void GetFontHeight(font_height* height) const;

    // Drawing. Lines follow the painter's pixel rule (pen size w > 1: the pixels
    // whose centres lie within w/2 of the segment; w <= 1: the thin line).
    void StrokeLine(BPoint start, BPoint end, pattern p = B_SOLID_HIGH);
    void StrokeLine(BPoint end, pattern p = B_SOLID_HIGH); // from the pen location
    // Kit extension: `count` segments, points[2k] to points[2k + 1], with the pixels
    // of calling StrokeLine on each in turn, much faster. The pen ends at the last point.
    void StrokeLines(const BPoint* points, int32 count, pattern p = B_SOLID_HIGH);
    // The same from `count` segments given as x0, y0, x1, y1 floats each.
    void StrokeLines(const float* coordinates, int32 count, pattern p = B_SOLID_HIGH);
    // Kit extension: the pixels of StrokeLine with each segment's own high colour, in order:
    // segment k, points[2k] to points[2k + 1], in colors[k]. The view's high colour is left
    // as it was; the pen ends at the last point.
    void StrokeLines(const BPoint* points, const rgb_color* colors, int32 count);
    void StrokeRect(BRect rect, pattern p = B_SOLID_HIGH); // the one-pixel outline
    void FillRect(BRect rect, pattern p = B_SOLID_HIGH);
    // Bitmaps. The whole bitmap with its top left at `where`; with its top left at
    // the point (0, 0) of this view; the part `source` of it into `destination`; all
    // of it into `destination`. When the source and destination sizes differ the
    // picture is stretched or shrunk, each axis on its own: B_OP_COPY filters (area
    // averaging when shrinking), B_OP_OVER takes the nearest source pixel, B_OP_BLEND
    // filters and then blends. The copy holds the source bitmap's lock unless the
    // calling thread holds it already. A bitmap that is not valid draws nothing.
    void DrawBitmap(const BBitmap* bitmap, BPoint where);
    void DrawBitmap(const BBitmap* bitmap);
    void DrawBitmap(const BBitmap* bitmap, BRect source, BRect destination);
    void DrawBitmap(const BBitmap* bitmap, BRect destination);
    void DrawBitmapAsync(const BBitmap* bitmap, BPoint where) { DrawBitmap(bitmap, where); }
    void DrawBitmapAsync(const BBitmap* bitmap, BRect source, BRect destination)
    {
        DrawBitmap(bitmap, source, destination);
    }
    // Text in the high colour, antialiased over what is there; the baseline starts at
    // `where` (or the pen location, which then moves to the end of the text).
    void DrawString(const char* string, BPoint where);
    void DrawString(const char* string, int32 length, BPoint where);
    void DrawString(const char* string);

    void Invalidate(BRect rect);
    void Invalidate();
    void Flush() const;
    void Sync() const;

    // Input.
    // The pointer position in this view's coordinates and the buttons held, as the
    // latest pointer message the window dispatched left them. checkMessageQueue is
    // accepted for compatibility and changes nothing: follow a drag with
    // SetMouseEventMask and the MouseMoved/MouseUp hooks, never with a polling loop
    // in the window's thread, which would never see the release.
    void GetMouse(BPoint* location, uint32* buttons, bool checkMessageQueue = true);
    // Called from MouseDown: B_POINTER_EVENTS sends every pointer message to this
    // view until the buttons are released, wherever the pointer goes.
    status_t SetMouseEventMask(uint32 mask, uint32 options = 0);
    // Starts dragging a message. The image is shown under the pointer, `offset`
    // being the point of the image held by the pointer; the bitmap is taken over
    // (deleted by the kit). Replies of the drop target go to replyTo (this view by
    // default). The second form drags an outline of dragRect (in this view's
    // coordinates). Only valid while a button is down, normally from MouseDown.
    void DragMessage(
        BMessage* message, BBitmap* image, drawing_mode mode, BPoint offset, BHandler* replyTo = nullptr);
    void DragMessage(BMessage* message, BBitmap* image, BPoint offset, BHandler* replyTo = nullptr);
    void DragMessage(BMessage* message, BRect dragRect, BHandler* replyTo = nullptr);

    // LockLooper() (from BHandler) locks the view's window, or for a view attached
    // to a bitmap that bitmap's own lock.

private:
    friend class kit::ViewRoot;
    struct DrawSetup;
    // What a view tree is attached to: the window (with its port) or the bitmap, what it draws
    // into and whose lock it draws under.
    struct Attachment
    {
        BWindow* window;
        BBitmap* bitmap;
        kit::DrawingTarget* target;
        kit::WindowPort* port;
        kit::LockOwner* lockOwner;
    };

    bool _PrepareDraw(DrawSetup& setup, const char* call) const;
    void _FinishDraw(const DrawSetup& setup, BRect targetRect) const;
    // Both StrokeLines forms; colors null strokes every segment in the colour of p.
    void _StrokeSegments(const float* coordinates, const rgb_color* colors, int32 count, pattern p);
    uint32 _PenColor(pattern p, bool keepAlpha) const;
    static BView* _TopViewAt(const BView* parent, BPoint where);
    BPoint _OffsetInTarget() const; // from this view's coordinates to its target's
    BRect _VisibleRectInTarget() const;
    void _Attach(const Attachment& to);
    void _CallAttached();
    void _Detach(bool callHooks);
    void _LinkHandlers();
    void _ParentResized(float dx, float dy);
    void _InvalidateAll();
    void _Paint(BRect rect, bool fillBackground);
    void _FillViewColor(BRect area);

    BRect fFrame;
    BPoint fBoundsOrigin;
    uint32 fResizingMode;
    uint32 fFlags;
    BView* fParent = nullptr;
    std::vector<BView*> fChildren;
    BWindow* fWindow = nullptr;
    BBitmap* fBitmap = nullptr;
    kit::DrawingTarget* fTarget = nullptr; // the window's or the bitmap's, while attached
    kit::WindowPort* fPort = nullptr; // the window's, while in one
    bool fIsRoot = false; // a kit::ViewRoot
    bool fHidden = false;
    rgb_color fViewColor;
    rgb_color fHighColor;
    rgb_color fLowColor;
    float fPenSize = 1.0f;
    drawing_mode fDrawingMode = B_OP_COPY;
    BPoint fPenLocation;
    BFont fFont;
};
