#include <View.h>

#include <Bitmap.h>
#include <Check.h>
#include <DisplayServer.h>
#include <Message.h>
#include <Window.h>

#include "DrawingTarget.h"
#include "WindowPort.h"
#include "raster/FontFace.h"
#include "raster/Painter.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <new>
#include <string>
#include <vector>

namespace {

// Pixels whose centres lie inside a rectangle of target coordinates.
raster::IntRect CoveredPixels(BRect rect)
{
    if (!rect.IsValid())
        return raster::IntRect {};
    auto clamp = [](double v) { return int32(std::clamp(v, -1e9, 1e9)); };
    return raster::IntRect {clamp(std::ceil(rect.left)), clamp(std::ceil(rect.top)),
        clamp(std::floor(rect.right)), clamp(std::floor(rect.bottom))};
}

// The pixel rectangle of a bitmap area or a destination: edges rounded to the
// nearest pixel, so that BRect(0, 0, 500, 501) is 501 x 502 pixels.
raster::IntRect RoundedPixels(BRect rect)
{
    auto round = [](double v) { return int32(std::clamp(std::floor(v + 0.5), -1e9, 1e9)); };
    return raster::IntRect {round(rect.left), round(rect.top), round(rect.right), round(rect.bottom)};
}

BRect ToBRect(const raster::IntRect& r)
{
    return BRect(float(r.left), float(r.top), float(r.right), float(r.bottom));
}

raster::BlitMode BlitModeOf(drawing_mode mode)
{
    switch (mode) {
    case B_OP_OVER:
        return raster::BlitMode::kOver;
    case B_OP_BLEND:
    case B_OP_ALPHA:
        return raster::BlitMode::kBlend;
    default:
        return raster::BlitMode::kCopy;
    }
}

bool IsLowPattern(const pattern& p)
{
    for (uint8 row : p.data) {
        if (row != 0)
            return false;
    }
    return true;
}

// The allocation-failure test hook: the ordinals named by the environment
// variable, parsed once.
class FailingAllocations
{
public:
    FailingAllocations()
    {
        const char* ordinals = getenv("GYRELLE_TEST_FAIL_VIEW_ALLOC");
        while (ordinals != nullptr && *ordinals != '\0') {
            char* end = nullptr;
            long ordinal = strtol(ordinals, &end, 10);
            if (end == ordinals)
                break;
            if (ordinal > 0)
                fOrdinals.push_back(ordinal);
            ordinals = *end == ',' ? end + 1 : end;
        }
    }

    bool NextFails()
    {
        if (fOrdinals.empty())
            return false;
        long ordinal = fCount.fetch_add(1) + 1;
        return std::find(fOrdinals.begin(), fOrdinals.end(), ordinal) != fOrdinals.end();
    }

private:
    std::vector<long> fOrdinals;
    std::atomic<long> fCount {0};
};

// A pen of size 1 or less is the thin line; at a finer scale it is as wide as the view pixels
// the thin line covers.
float DevicePenSize(float penSize, int32 scale)
{
    return scale == 1 ? penSize : std::max(penSize, 1.0f) * float(scale);
}

// The part `visible` of the device rectangle `target` that `source` of `from` fills at
// `scale`, each source pixel a scale x scale block.
std::vector<uint32> Replicated(const raster::Surface& from, const raster::IntRect& source,
    const raster::IntRect& target, const raster::IntRect& visible, int32 scale)
{
    const int32 width = int32(visible.Width());
    std::vector<uint32> blocks(size_t(width) * size_t(visible.Height()));
    for (int32 y = visible.top; y <= visible.bottom; y++) {
        const uint32_t* row = from.Row(source.top + (y - target.top) / scale);
        uint32* out = blocks.data() + size_t(y - visible.top) * size_t(width);
        for (int32 x = visible.left; x <= visible.right; x++)
            *out++ = row[source.left + (x - target.left) / scale];
    }
    return blocks;
}

// Segments the view translates or gives colours are handed to the painter at most this many at a
// time: enough that waking its bands costs little beside stroking them, few enough that a chunk
// stays in the caches.
constexpr int32 kSegmentChunk = 65536;
// With a colour per segment, sixteen times as many: the painter strokes a thick chunk backwards
// in runs, each passing over what its own later segments cover, so that a longer run strokes
// less of itself, and its threads meet less often.
constexpr int32 kColouredSegmentChunk = 16 * kSegmentChunk;

// The segments and colours of one chunk in the painter's form, as many as the longest chunk
// its thread has stroked.
struct SegmentChunk
{
    std::vector<raster::Segment> segments;
    std::vector<uint32> colors;
};

// Each stroking thread's two chunks: one is stroked while the next is filled. They grow to the
// chunks the thread strokes, so that a thread that strokes a few segments keeps a few.
SegmentChunk* ThreadChunks()
{
    thread_local SegmentChunk chunks[2];
    return chunks;
}

// Grows both chunks to `n` segments, or to their colours alone where the segments are read in
// place; false, with the chunks as they were or larger, where memory is short.
bool GrowChunks(SegmentChunk* chunks, int32 n, bool colorsOnly)
{
    try {
        for (int c = 0; c < 2; c++) {
            if (!colorsOnly && chunks[c].segments.size() < size_t(n))
                chunks[c].segments.resize(size_t(n));
            if (chunks[c].colors.size() < size_t(n))
                chunks[c].colors.resize(size_t(n));
        }
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

} // namespace

// Where a drawing call paints: the target's device pixels clipped to what the view may
// touch, and the map from the view's coordinates to device pixels: offset by (dx, dy) into
// the target's view units, then `scale` device pixels a unit, the centre of view pixel x
// landing on the centre of the device pixels it covers.
struct BView::DrawSetup
{
    raster::Surface surface;
    kit::DrawingTarget* target = nullptr;
    float dx = 0;
    float dy = 0;
    int32 scale = 1;
    bool keepAlpha = false;

    float X(float x) const { return (x + dx) * float(scale) + float(scale - 1) / 2; }
    float Y(float y) const { return (y + dy) * float(scale) + float(scale - 1) / 2; }
    // The device pixels of a rectangle of the view's coordinates, by the pixels whose
    // centres it holds (rounded: by its rounded edges).
    raster::IntRect Covered(BRect rect) const;
    raster::IntRect Rounded(BRect rect) const;
};

// #pragma mark - allocation

void* BView::operator new(size_t size)
{
    return ::operator new(size);
}

void* BView::operator new(size_t size, const std::nothrow_t&) noexcept
{
    static FailingAllocations failing;
    if (failing.NextFails())
        return nullptr;
    return ::operator new(size, std::nothrow);
}

void BView::operator delete(void* pointer) noexcept
{
    ::operator delete(pointer);
}

void BView::operator delete(void* pointer, const std::nothrow_t&) noexcept
{
    ::operator delete(pointer);
}

// #pragma mark - life

BView::BView(BRect frame, const char* name, uint32 resizingMode, uint32 flags)
    : BHandler(name)
    , fFrame(frame)
    , fResizingMode(resizingMode)
    , fFlags(flags)
    , fViewColor(make_color(255, 255, 255))
    , fHighColor(make_color(0, 0, 0))
    , fLowColor(make_color(255, 255, 255))
    , fFont(*be_plain_font)
{
}

BView::~BView()
{
    if (fParent != nullptr)
        fParent->RemoveChild(this);
    while (!fChildren.empty()) {
        BView* child = fChildren.back();
        RemoveChild(child);
        delete child;
    }
}

// #pragma mark - hooks

void BView::AttachedToWindow() { }
void BView::AllAttached() { }
void BView::DetachedFromWindow() { }
void BView::AllDetached() { }
void BView::Draw(BRect) { }
void BView::DrawAfterChildren(BRect) { }
void BView::MouseDown(BPoint) { }
void BView::MouseUp(BPoint) { }
void BView::MouseMoved(BPoint, uint32, const BMessage*) { }
void BView::KeyDown(const char*, int32) { }
void BView::KeyUp(const char*, int32) { }
void BView::FrameMoved(BPoint) { }
void BView::FrameResized(float, float) { }
void BView::Pulse() { }
void BView::WindowActivated(bool) { }

void BView::MessageReceived(BMessage* message)
{
    BHandler::MessageReceived(message);
}

void BView::MakeFocus(bool focus)
{
    if (fWindow == nullptr)
        return;
    if (focus) {
        if (fPort->Focus() == this)
            return;
        if (BView* previous = fPort->Focus())
            previous->MakeFocus(false);
        fPort->SetFocus(this);
    } else if (fPort->Focus() == this) {
        fPort->SetFocus(nullptr);
    }
}

void BView::GetPreferredSize(float* width, float* height)
{
    if (width != nullptr)
        *width = fFrame.Width();
    if (height != nullptr)
        *height = fFrame.Height();
}

void BView::ResizeToPreferred()
{
    float width = fFrame.Width();
    float height = fFrame.Height();
    GetPreferredSize(&width, &height);
    ResizeTo(width, height);
}

void BView::SetFlags(uint32 flags)
{
    if (flags == fFlags)
        return;
    uint32 changed = flags ^ fFlags;
    fFlags = flags;
    if ((changed & B_WILL_DRAW) != 0)
        _InvalidateAll();
    if ((changed & B_PULSE_NEEDED) != 0 && fPort != nullptr)
        fPort->PulseWantsChanged();
}

void BView::SetResizingMode(uint32 mode)
{
    fResizingMode = mode;
}

// #pragma mark - tree

BView* BView::Parent() const
{
    if (fParent == nullptr || fParent->fIsRoot)
        return nullptr;
    return fParent;
}

BView* BView::ChildAt(int32 index) const
{
    if (index < 0 || index >= CountChildren())
        return nullptr;
    return fChildren[size_t(index)];
}

BView* BView::NextSibling() const
{
    if (fParent == nullptr)
        return nullptr;
    const std::vector<BView*>& siblings = fParent->fChildren;
    auto it = std::find(siblings.begin(), siblings.end(), this);
    return it != siblings.end() && it + 1 != siblings.end() ? *(it + 1) : nullptr;
}

BView* BView::PreviousSibling() const
{
    if (fParent == nullptr)
        return nullptr;
    const std::vector<BView*>& siblings = fParent->fChildren;
    auto it = std::find(siblings.begin(), siblings.end(), this);
    return it != siblings.end() && it != siblings.begin() ? *(it - 1) : nullptr;
}

BView* BView::FindView(const char* name) const
{
    if (name == nullptr)
        return nullptr;
    if (Name() != nullptr && strcmp(Name(), name) == 0)
        return const_cast<BView*>(this);
    for (BView* child : fChildren) {
        if (BView* found = child->FindView(name))
            return found;
    }
    return nullptr;
}

void BView::AddChild(BView* child, BView* before)
{
    if (!KIT_CHECK(child != nullptr && child != this, "BView::AddChild: \"%s\" was given %s to add",
            kit::CheckName(Name()), child == nullptr ? "no view" : "itself"))
        return;
    if (!KIT_CHECK(child->fParent == nullptr && child->fTarget == nullptr && !child->fIsRoot,
            "BView::AddChild: view \"%s\" already has a parent; remove it from there first",
            kit::CheckName(child->Name())))
        return;
    // Joining a running window changes its looper's handlers, which only its lock's holder may.
    if (!KIT_CHECK(fWindow == nullptr || fWindow->Thread() < 0 || fWindow->IsLocked(),
            "BView::AddChild: view \"%s\" is added to the window \"%s\", which the calling thread has "
            "not locked",
            kit::CheckName(child->Name()), kit::CheckName(fWindow->Name())))
        return;
    auto at = std::find(fChildren.begin(), fChildren.end(), before);
    // A `before` that is no child of this view adds at the end, as nullptr does.
    (void)KIT_CHECK(before == nullptr || at != fChildren.end(),
        "BView::AddChild: the view to add \"%s\" before is not a child of \"%s\"",
        kit::CheckName(child->Name()), kit::CheckName(Name()));
    fChildren.insert(at, child);
    child->fParent = this;
    if (fTarget != nullptr)
        child->_Attach(Attachment {fWindow, fBitmap, fTarget, fPort, GetLockOwner()});
    child->_LinkHandlers();
    if (fWindow != nullptr || fBitmap != nullptr) {
        if (fWindow != nullptr) {
            child->_CallAttached();
            child->_InvalidateAll();
            fPort->PulseWantsChanged();
        }
    }
}

bool BView::RemoveChild(BView* child)
{
    if (child == nullptr || child->fParent != this)
        return false;
    if (child->fWindow != nullptr) {
        child->_InvalidateAll();
        child->fPort->ViewRemoved(child);
    }
    child->_Detach(true);
    fChildren.erase(std::find(fChildren.begin(), fChildren.end(), child));
    child->fParent = nullptr;
    child->_LinkHandlers();
    return true;
}

bool BView::RemoveSelf()
{
    return fParent != nullptr && fParent->RemoveChild(this);
}

void BView::_Attach(const Attachment& to)
{
    fWindow = to.window;
    fBitmap = to.bitmap;
    fTarget = to.target;
    fPort = to.port;
    if (fWindow != nullptr)
        fWindow->AddHandler(this);
    SetLockOwner(to.lockOwner);
    for (BView* child : fChildren)
        child->_Attach(to);
}

// A view passes what it does not handle to its parent; a top view of a window
// to the window. Run once a subtree has moved in or out of a looper, since
// joining a looper resets a handler's next handler.
void BView::_LinkHandlers()
{
    if (fParent == nullptr)
        SetNextHandler(nullptr);
    else if (fParent->fIsRoot)
        SetNextHandler(fWindow);
    else
        SetNextHandler(fParent);
    for (BView* child : fChildren)
        child->_LinkHandlers();
}

// AttachedToWindow runs parent first, AllAttached children first, as each hook
// may rely on what the other level did.
void BView::_CallAttached()
{
    AttachedToWindow();
    for (size_t i = 0; i < fChildren.size(); i++)
        fChildren[i]->_CallAttached();
    AllAttached();
}

void BView::_Detach(bool callHooks)
{
    if (callHooks && fWindow != nullptr) {
        DetachedFromWindow();
        for (BView* child : fChildren)
            child->_Detach(true);
        AllDetached();
    } else {
        for (BView* child : fChildren)
            child->_Detach(callHooks);
    }
    if (fWindow != nullptr) {
        SetNextHandler(nullptr);
        fWindow->RemoveHandler(this);
    }
    SetLockOwner(nullptr);
    fWindow = nullptr;
    fBitmap = nullptr;
    fTarget = nullptr;
    fPort = nullptr;
}

// #pragma mark - geometry

BRect BView::Bounds() const
{
    return BRect(fBoundsOrigin.x, fBoundsOrigin.y, fBoundsOrigin.x + fFrame.Width(),
        fBoundsOrigin.y + fFrame.Height());
}

void BView::MoveBy(float dx, float dy)
{
    MoveTo(BPoint(fFrame.left + dx, fFrame.top + dy));
}

void BView::MoveTo(BPoint where)
{
    if (where == fFrame.LeftTop())
        return;
    _InvalidateAll();
    fFrame.OffsetTo(where);
    _InvalidateAll();
    if (fWindow != nullptr && (fFlags & B_FRAME_EVENTS) != 0)
        FrameMoved(where);
}

void BView::ResizeBy(float dx, float dy)
{
    ResizeTo(fFrame.Width() + dx, fFrame.Height() + dy);
}

void BView::ResizeTo(float width, float height)
{
    float dx = width - fFrame.Width();
    float dy = height - fFrame.Height();
    if (dx == 0 && dy == 0)
        return;
    _InvalidateAll();
    fFrame.right = fFrame.left + width;
    fFrame.bottom = fFrame.top + height;
    for (size_t i = 0; i < fChildren.size(); i++)
        fChildren[i]->_ParentResized(dx, dy);
    _InvalidateAll();
    if (fWindow != nullptr && (fFlags & B_FRAME_EVENTS) != 0)
        FrameResized(width, height);
}

// Moves this view's edges as its resizing mode says when the parent grew by
// (dx, dy): an edge that keeps its distance to the parent's right (bottom) side
// moves by dx (dy), one that follows the centre by half of it.
void BView::_ParentResized(float dx, float dy)
{
    auto shift = [](uint32 rule, float delta) {
        switch (rule) {
        case _VIEW_RIGHT_:
        case _VIEW_BOTTOM_:
            return delta;
        case _VIEW_CENTER_:
            return delta / 2;
        default:
            return 0.0f;
        }
    };
    uint32 mode = fResizingMode;
    float top = fFrame.top + shift((mode >> 12) & 0xF, dy);
    float left = fFrame.left + shift((mode >> 8) & 0xF, dx);
    float bottom = fFrame.bottom + shift((mode >> 4) & 0xF, dy);
    float right = fFrame.right + shift(mode & 0xF, dx);
    MoveTo(BPoint(left, top));
    ResizeTo(right - left, bottom - top);
}

void BView::ScrollBy(float dx, float dy)
{
    ScrollTo(BPoint(fBoundsOrigin.x + dx, fBoundsOrigin.y + dy));
}

void BView::ScrollTo(BPoint where)
{
    if (where == fBoundsOrigin)
        return;
    fBoundsOrigin = where;
    _InvalidateAll();
}

void BView::Hide()
{
    if (fHidden)
        return;
    _InvalidateAll();
    fHidden = true;
    if (fWindow != nullptr)
        fPort->ViewHidden(this);
}

void BView::Show()
{
    if (!fHidden)
        return;
    fHidden = false;
    _InvalidateAll();
}

bool BView::IsHidden() const
{
    for (const BView* view = this; view != nullptr; view = view->fParent) {
        if (view->fHidden)
            return true;
    }
    return false;
}

bool BView::IsFocus() const
{
    return fPort != nullptr && fPort->Focus() == this;
}

// #pragma mark - coordinates

BPoint BView::ConvertToParent(BPoint point) const
{
    return BPoint(point.x - fBoundsOrigin.x + fFrame.left, point.y - fBoundsOrigin.y + fFrame.top);
}

void BView::ConvertToParent(BPoint* point) const
{
    *point = ConvertToParent(*point);
}

BPoint BView::ConvertFromParent(BPoint point) const
{
    return BPoint(point.x - fFrame.left + fBoundsOrigin.x, point.y - fFrame.top + fBoundsOrigin.y);
}

void BView::ConvertFromParent(BPoint* point) const
{
    *point = ConvertFromParent(*point);
}

BRect BView::ConvertToParent(BRect rect) const
{
    return BRect(ConvertToParent(rect.LeftTop()), ConvertToParent(rect.RightBottom()));
}

void BView::ConvertToParent(BRect* rect) const
{
    *rect = ConvertToParent(*rect);
}

BRect BView::ConvertFromParent(BRect rect) const
{
    return BRect(ConvertFromParent(rect.LeftTop()), ConvertFromParent(rect.RightBottom()));
}

void BView::ConvertFromParent(BRect* rect) const
{
    *rect = ConvertFromParent(*rect);
}

BPoint BView::_OffsetInTarget() const
{
    BPoint offset;
    for (const BView* view = this; view != nullptr; view = view->fParent)
        offset = view->ConvertToParent(offset);
    return offset;
}

BPoint BView::ConvertToWindow(BPoint point) const
{
    return point + _OffsetInTarget();
}

BPoint BView::ConvertFromWindow(BPoint point) const
{
    return point - _OffsetInTarget();
}

BPoint BView::ConvertToScreen(BPoint point) const
{
    BPoint inWindow = ConvertToWindow(point);
    return fWindow != nullptr ? fWindow->ConvertToScreen(inWindow) : inWindow;
}

void BView::ConvertToScreen(BPoint* point) const
{
    *point = ConvertToScreen(*point);
}

BPoint BView::ConvertFromScreen(BPoint point) const
{
    BPoint inWindow = fWindow != nullptr ? fWindow->ConvertFromScreen(point) : point;
    return ConvertFromWindow(inWindow);
}

void BView::ConvertFromScreen(BPoint* point) const
{
    *point = ConvertFromScreen(*point);
}

BRect BView::ConvertToScreen(BRect rect) const
{
    return BRect(ConvertToScreen(rect.LeftTop()), ConvertToScreen(rect.RightBottom()));
}

void BView::ConvertToScreen(BRect* rect) const
{
    *rect = ConvertToScreen(*rect);
}

BRect BView::ConvertFromScreen(BRect rect) const
{
    return BRect(ConvertFromScreen(rect.LeftTop()), ConvertFromScreen(rect.RightBottom()));
}

void BView::ConvertFromScreen(BRect* rect) const
{
    *rect = ConvertFromScreen(*rect);
}

// The part of this view inside every ancestor, in the target's coordinates.
BRect BView::_VisibleRectInTarget() const
{
    BRect visible = Bounds();
    for (const BView* view = this; view != nullptr; view = view->fParent) {
        visible = visible & view->Bounds();
        if (!visible.IsValid())
            return visible;
        visible = view->ConvertToParent(visible);
    }
    return visible;
}

// The top-most painted view at `where` (in parent's coordinates) among the
// descendants of `parent`; see the painting order in the header.
BView* BView::_TopViewAt(const BView* parent, BPoint where)
{
    for (auto it = parent->fChildren.rbegin(); it != parent->fChildren.rend(); ++it) {
        BView* child = *it;
        if (child->fHidden || !child->fFrame.Contains(where))
            continue;
        if (BView* inner = _TopViewAt(child, child->ConvertFromParent(where)))
            return inner;
        if ((child->fFlags & B_WILL_DRAW) != 0)
            return child;
    }
    for (auto it = parent->fChildren.rbegin(); it != parent->fChildren.rend(); ++it) {
        BView* child = *it;
        if (!child->fHidden && (child->fFlags & B_WILL_DRAW) == 0 && child->fFrame.Contains(where))
            return child;
    }
    return nullptr;
}

// #pragma mark - drawing state

void BView::SetViewColor(rgb_color color)
{
    if (color == fViewColor)
        return;
    fViewColor = color;
    _InvalidateAll();
}

void BView::MovePenBy(float dx, float dy)
{
    fPenLocation = BPoint(fPenLocation.x + dx, fPenLocation.y + dy);
}

void BView::SetFont(const BFont* font, uint32 mask)
{
    if (font == nullptr)
        return;
    if ((mask & B_FONT_SIZE) != 0)
        fFont.SetSize(font->Size());
    if ((mask & (B_FONT_FACE | B_FONT_FAMILY_AND_STYLE)) != 0)
        fFont.SetFace(font->Face());
}

void BView::GetFont(BFont* font) const
{
    if (font != nullptr)
        *font = fFont;
}

void BView::SetFontSize(float size)
{
    fFont.SetSize(size);
}

float BView::StringWidth(const char* string) const
{
    return fFont.StringWidth(string);
}

float BView::StringWidth(const char* string, int32 length) const
{
    return fFont.StringWidth(string, length);
}

void BView::GetFontHeight(font_height* height) const
{
    fFont.GetHeight(height);
}

// #pragma mark - drawing

raster::IntRect BView::DrawSetup::Covered(BRect rect) const
{
    return kit::DevicePixels(CoveredPixels(rect.OffsetByCopy(dx, dy)), scale);
}

raster::IntRect BView::DrawSetup::Rounded(BRect rect) const
{
    return kit::DevicePixels(RoundedPixels(rect.OffsetByCopy(dx, dy)), scale);
}

bool BView::_PrepareDraw(DrawSetup& setup, const char* call) const
{
    if (fTarget == nullptr || IsHidden())
        return false;
    // Drawing unlocked races whoever else draws into or reads the same pixels.
    (void)KIT_CHECK(fTarget->IsLockedByCaller(),
        "BView::%s: view \"%s\" draws while %s is not locked by the calling thread", call,
        kit::CheckName(Name()), fTarget->LockName().c_str());
    setup.target = fTarget;
    setup.surface = fTarget->Surface();
    if (setup.surface.bits == nullptr)
        return false;
    setup.scale = fTarget->Scale();
    setup.keepAlpha = fTarget->KeepsAlpha();
    BPoint offset = _OffsetInTarget();
    setup.dx = offset.x;
    setup.dy = offset.y;
    raster::IntRect visible = kit::DevicePixels(CoveredPixels(_VisibleRectInTarget()), setup.scale);
    setup.surface.clip = setup.surface.DrawableRect().Intersect(visible);
    return setup.surface.clip.IsValid();
}

// Tells the target which device pixels (those `deviceRect` reaches, within the clip) changed.
void BView::_FinishDraw(const DrawSetup& setup, BRect deviceRect) const
{
    raster::IntRect changed = CoveredPixels(deviceRect).Intersect(setup.surface.clip);
    if (changed.IsValid())
        setup.target->PixelsChanged(changed);
}

uint32 BView::_PenColor(pattern p, bool keepAlpha) const
{
    const rgb_color& color = IsLowPattern(p) ? fLowColor : fHighColor;
    return raster::PackColor(color.red, color.green, color.blue, keepAlpha ? color.alpha : 255);
}

void BView::StrokeLine(BPoint start, BPoint end, pattern p)
{
    fPenLocation = end;
    DrawSetup setup;
    if (!_PrepareDraw(setup, "StrokeLine"))
        return;
    raster::PointF from {setup.X(start.x), setup.Y(start.y)};
    raster::PointF to {setup.X(end.x), setup.Y(end.y)};
    const float pen = DevicePenSize(fPenSize, setup.scale);
    raster::Painter(setup.surface).StrokeLine(from, to, pen, _PenColor(p, setup.keepAlpha));
    if (setup.target->TracksChanges()) {
        float reach = std::max(pen, 1.0f) / 2 + 1;
        _FinishDraw(setup,
            BRect(std::min(from.x, to.x) - reach, std::min(from.y, to.y) - reach,
                std::max(from.x, to.x) + reach, std::max(from.y, to.y) + reach));
    }
}

void BView::StrokeLine(BPoint end, pattern p)
{
    StrokeLine(fPenLocation, end, p);
}

void BView::StrokeLines(const BPoint* points, int32 count, pattern p)
{
    if (points == nullptr || count <= 0)
        return;
    static_assert(sizeof(BPoint) == 2 * sizeof(float));
    _StrokeSegments(&points->x, nullptr, count, p);
}

void BView::StrokeLines(const float* coordinates, int32 count, pattern p)
{
    if (coordinates == nullptr || count <= 0)
        return;
    _StrokeSegments(coordinates, nullptr, count, p);
}

void BView::StrokeLines(const BPoint* points, const rgb_color* colors, int32 count)
{
    if (points == nullptr || colors == nullptr || count <= 0)
        return;
    _StrokeSegments(&points->x, colors, count, B_SOLID_HIGH);
}

// Every StrokeLines form hands over 4 floats per segment. Where the view's coordinates are not
// the target's, they are translated a chunk at a time, so a long curve costs no allocation;
// otherwise the painter reads them where they are. Colours are packed a chunk at a time too,
// and each chunk is stroked by the painter's shared bands while the next one is got ready.
void BView::_StrokeSegments(const float* values, const rgb_color* colors, int32 count, pattern p)
{
    fPenLocation = BPoint(values[4 * (count - 1) + 2], values[4 * (count - 1) + 3]);
    DrawSetup setup;
    if (!_PrepareDraw(setup, "StrokeLines"))
        return;
    raster::Painter painter(setup.surface);
    const uint32 color = _PenColor(p, setup.keepAlpha);
    const float pen = DevicePenSize(fPenSize, setup.scale);
    const bool inPlace = setup.dx == 0 && setup.dy == 0 && setup.scale == 1;
    const bool tracked = setup.target->TracksChanges();
    SegmentChunk* chunks = ThreadChunks();
    // Segments stroked where they lie in one colour need no memory of the view's, and are
    // handed over at once. Short of memory for the longer chunks of colours, the usual ones are
    // taken.
    int32 chunkSize = kSegmentChunk;
    if (colors == nullptr && inPlace)
        chunkSize = count;
    else if (colors != nullptr && count > kSegmentChunk
        && GrowChunks(chunks, std::min(kColouredSegmentChunk, count), inPlace))
        chunkSize = kColouredSegmentChunk;
    float minX = HUGE_VALF, minY = HUGE_VALF, maxX = -HUGE_VALF, maxY = -HUGE_VALF;
    // Gets the segments from `first` on ready in chunk `into`; returns how many.
    auto prepare = [&](SegmentChunk& into, int32 first) {
        const int32 n = std::min(chunkSize, count - first);
        const float* v = values + 4 * size_t(first);
        // Only what the chunk needs: a stroke in one colour where it lies needs neither.
        if (!inPlace && into.segments.size() < size_t(n))
            into.segments.resize(size_t(n));
        if (colors != nullptr && into.colors.size() < size_t(n))
            into.colors.resize(size_t(n));
        if (!inPlace) {
            for (int32 i = 0; i < n; i++) {
                into.segments[i] = raster::Segment {{setup.X(v[4 * i]), setup.Y(v[4 * i + 1])},
                    {setup.X(v[4 * i + 2]), setup.Y(v[4 * i + 3])}};
            }
            v = &into.segments[0].from.x;
        }
        if (tracked) {
            for (int32 i = 0; i < 4 * n; i += 2) {
                minX = std::min(minX, v[i]);
                maxX = std::max(maxX, v[i]);
                minY = std::min(minY, v[i + 1]);
                maxY = std::max(maxY, v[i + 1]);
            }
        }
        if (colors != nullptr) {
            for (int32 i = 0; i < n; i++) {
                const rgb_color& c = colors[first + i];
                into.colors[i] = raster::PackColor(c.red, c.green, c.blue, setup.keepAlpha ? c.alpha : 255);
            }
        }
        return n;
    };
    int current = 0;
    for (int32 first = 0, n = prepare(chunks[0], 0); n > 0; current ^= 1) {
        const int32 following = first + n;
        int32 next = 0;
        const std::function<void()> prepareNext = [&] {
            if (following < count)
                next = prepare(chunks[current ^ 1], following);
        };
        const SegmentChunk& chunk = chunks[current];
        const float* coordinates = inPlace ? values + 4 * size_t(first) : &chunk.segments[0].from.x;
        painter.StrokeLines(coordinates, colors != nullptr ? chunk.colors.data() : nullptr, color, size_t(n),
            pen, &raster::BandPool::Shared(), prepareNext);
        first = following;
        n = next;
    }
    if (tracked) {
        float reach = std::max(pen, 1.0f) / 2 + 1;
        _FinishDraw(setup, BRect(minX - reach, minY - reach, maxX + reach, maxY + reach));
    }
}

void BView::FillRect(BRect rect, pattern p)
{
    DrawSetup setup;
    if (!_PrepareDraw(setup, "FillRect"))
        return;
    raster::IntRect pixels = setup.Covered(rect);
    raster::Painter(setup.surface)
        .FillRect(pixels, _PenColor(p, setup.keepAlpha), &raster::BandPool::Shared());
    _FinishDraw(setup, ToBRect(pixels));
}

void BView::StrokeRect(BRect rect, pattern p)
{
    if (!rect.IsValid())
        return;
    if (fPenSize > 1) {
        StrokeLine(rect.LeftTop(), rect.RightTop(), p);
        StrokeLine(rect.RightTop(), rect.RightBottom(), p);
        StrokeLine(rect.RightBottom(), rect.LeftBottom(), p);
        StrokeLine(rect.LeftBottom(), rect.LeftTop(), p);
        return;
    }
    FillRect(BRect(rect.left, rect.top, rect.right, rect.top), p);
    FillRect(BRect(rect.left, rect.bottom, rect.right, rect.bottom), p);
    FillRect(BRect(rect.left, rect.top, rect.left, rect.bottom), p);
    FillRect(BRect(rect.right, rect.top, rect.right, rect.bottom), p);
}

void BView::DrawBitmap(const BBitmap* bitmap, BPoint where)
{
    if (bitmap == nullptr)
        return;
    BRect bounds = bitmap->Bounds();
    DrawBitmap(bitmap, bounds, bounds.OffsetToCopy(where.x, where.y));
}

void BView::DrawBitmap(const BBitmap* bitmap)
{
    DrawBitmap(bitmap, BPoint(0, 0));
}

void BView::DrawBitmap(const BBitmap* bitmap, BRect destination)
{
    if (bitmap == nullptr)
        return;
    DrawBitmap(bitmap, bitmap->Bounds(), destination);
}

void BView::DrawBitmap(const BBitmap* bitmap, BRect source, BRect destination)
{
    if (bitmap == nullptr || !bitmap->IsValid() || !source.IsValid() || !destination.IsValid())
        return;
    DrawSetup setup;
    if (!_PrepareDraw(setup, "DrawBitmap"))
        return;
    raster::Surface from = raster::Surface::Wrap(bitmap->Bits(), int32(bitmap->Bounds().IntegerWidth()) + 1,
        int32(bitmap->Bounds().IntegerHeight()) + 1, bitmap->BytesPerRow());
    raster::IntRect sourcePixels = RoundedPixels(source);
    raster::IntRect targetPixels = setup.Rounded(destination);
    raster::Painter painter(setup.surface);
    raster::BlitMode mode = BlitModeOf(fDrawingMode);
    const int32 scale = setup.scale;

    // Another thread may be drawing into the source: copy under its lock. A
    // caller that holds it (a view drawing its own bitmap) keeps it.
    bool locked = !bitmap->IsLocked() && const_cast<BBitmap*>(bitmap)->Lock();
    if (sourcePixels.Width() == targetPixels.Width() && sourcePixels.Height() == targetPixels.Height()) {
        painter.Blit(from, sourcePixels, targetPixels.left, targetPixels.top, mode,
            B_TRANSPARENT_MAGIC_RGBA32, &raster::BandPool::Shared());
    } else if (sourcePixels.Width() * scale == targetPixels.Width()
        && sourcePixels.Height() * scale == targetPixels.Height()) {
        // Drawn at its own size on a finer target: each pixel becomes a block, unsmoothed.
        raster::IntRect visible = targetPixels.Intersect(setup.surface.DrawableRect());
        if (visible.IsValid()) {
            std::vector<uint32> blocks = Replicated(from, sourcePixels, targetPixels, visible, scale);
            raster::Surface replicated = raster::Surface::Wrap(
                blocks.data(), int32(visible.Width()), int32(visible.Height()), int32(visible.Width()) * 4);
            painter.Blit(replicated, replicated.Bounds(), visible.left, visible.top, mode,
                B_TRANSPARENT_MAGIC_RGBA32, &raster::BandPool::Shared());
        }
    } else if (mode != raster::BlitMode::kBlend) {
        painter.ScaleBlit(from, sourcePixels, targetPixels, mode, B_TRANSPARENT_MAGIC_RGBA32);
    } else {
        // The painter blends only unscaled: filter into a scratch picture of the
        // visible part of the destination first, then blend that.
        raster::IntRect visible = targetPixels.Intersect(setup.surface.DrawableRect());
        if (visible.IsValid()) {
            int32 w = int32(targetPixels.Width());
            int32 h = int32(targetPixels.Height());
            std::vector<uint32> scratch(size_t(w) * size_t(h));
            raster::Surface scaled = raster::Surface::Wrap(scratch.data(), w, h, w * 4);
            scaled.clip = raster::IntRect {visible.left - targetPixels.left, visible.top - targetPixels.top,
                visible.right - targetPixels.left, visible.bottom - targetPixels.top};
            raster::Painter(scaled).ScaleBlit(from, sourcePixels, scaled.Bounds(), raster::BlitMode::kCopy);
            painter.Blit(scaled, scaled.clip, visible.left, visible.top, raster::BlitMode::kBlend, 0,
                &raster::BandPool::Shared());
        }
    }
    if (locked)
        const_cast<BBitmap*>(bitmap)->Unlock();
    _FinishDraw(setup, ToBRect(targetPixels));
}

void BView::DrawString(const char* string, BPoint where)
{
    if (string != nullptr)
        DrawString(string, int32(strlen(string)), where);
}

void BView::DrawString(const char* string)
{
    if (string == nullptr)
        return;
    int32 length = int32(strlen(string));
    BPoint where = fPenLocation;
    DrawString(string, length, where);
    fPenLocation = BPoint(where.x + fFont.StringWidth(string, length), where.y);
}

void BView::DrawString(const char* string, int32 length, BPoint where)
{
    raster::FontFace* face = fFont.RenderFace();
    if (string == nullptr || length <= 0 || face == nullptr)
        return;
    DrawSetup setup;
    if (!_PrepareDraw(setup, "DrawString"))
        return;
    std::string_view text(string, size_t(length));
    // On a finer target the text is rendered at the finer size, from the whole view pixel
    // its origin rounds to.
    const float scale = float(setup.scale);
    const float size = fFont.Size() * scale;
    float x = std::floor(where.x + setup.dx + 0.5f) * scale;
    float baseline = std::floor(where.y + setup.dy + 0.5f) * scale;
    face->DrawString(setup.surface, x, baseline, text, size, _PenColor(B_SOLID_HIGH, setup.keepAlpha));
    if (setup.target->TracksChanges()) {
        raster::FontMetrics metrics = face->Metrics(size);
        float width = face->StringWidth(text, size);
        // Glyphs may overhang their advance a little on both sides.
        float slack = size / 2 + 2;
        _FinishDraw(setup,
            BRect(
                x - slack, baseline - metrics.ascent - 2, x + width + slack, baseline + metrics.descent + 2));
    }
}

void BView::Invalidate(BRect rect)
{
    if (fTarget == nullptr || !rect.IsValid() || IsHidden())
        return;
    BRect part = rect & Bounds();
    if (!part.IsValid())
        return;
    BRect inWindow(ConvertToWindow(part.LeftTop()), ConvertToWindow(part.RightBottom()));
    inWindow = inWindow & _VisibleRectInTarget();
    if (inWindow.IsValid())
        fTarget->Invalidate(inWindow);
}

void BView::Invalidate()
{
    Invalidate(Bounds());
}

void BView::_InvalidateAll()
{
    if (fTarget != nullptr && !IsHidden())
        fTarget->Invalidate(_VisibleRectInTarget());
}

// Paints this view and its subtree within `rect` (the target's view units), in the order
// the header describes.
void BView::_Paint(BRect rect, bool fillBackground)
{
    if (fHidden)
        return;
    BRect visible = _VisibleRectInTarget() & rect;
    if (!visible.IsValid())
        return;
    if (fillBackground)
        _FillViewColor(visible);
    bool drawsItself = (fFlags & B_WILL_DRAW) != 0 && !fIsRoot;
    BRect local(ConvertFromWindow(visible.LeftTop()), ConvertFromWindow(visible.RightBottom()));
    if (drawsItself)
        Draw(local);
    for (BView* child : fChildren) {
        if ((child->fFlags & B_WILL_DRAW) == 0 && !child->fHidden) {
            BRect area = child->_VisibleRectInTarget() & rect;
            if (area.IsValid())
                child->_FillViewColor(area);
        }
    }
    for (size_t i = 0; i < fChildren.size(); i++) {
        BView* child = fChildren[i];
        child->_Paint(rect, (child->fFlags & B_WILL_DRAW) != 0);
    }
    if (drawsItself && (fFlags & B_DRAW_ON_CHILDREN) != 0)
        DrawAfterChildren(local);
}

// Fills `area` (the target's view units) with the view colour, unless it is transparent.
void BView::_FillViewColor(BRect area)
{
    if (fViewColor == B_TRANSPARENT_COLOR || fTarget == nullptr)
        return;
    raster::IntRect pixels = kit::DevicePixels(CoveredPixels(area), fTarget->Scale());
    raster::Painter(fTarget->Surface())
        .FillRect(pixels, raster::PackColor(fViewColor.red, fViewColor.green, fViewColor.blue, 255));
}

void BView::Flush() const
{
    if (fWindow != nullptr)
        fWindow->Flush();
}

void BView::Sync() const
{
    if (fWindow != nullptr)
        fWindow->Sync();
}

// #pragma mark - input

void BView::GetMouse(BPoint* location, uint32* buttons, bool checkMessageQueue)
{
    if (fWindow == nullptr) {
        if (location != nullptr)
            *location = BPoint(0, 0);
        if (buttons != nullptr)
            *buttons = 0;
        return;
    }
    if (location != nullptr)
        *location = ConvertFromWindow(fPort->MouseWhere());
    if (buttons != nullptr)
        *buttons = fPort->MouseButtons();
}

status_t BView::SetMouseEventMask(uint32 mask, uint32 options)
{
    if (fPort == nullptr || fPort->MouseButtons() == 0)
        return B_ERROR;
    if ((mask & B_POINTER_EVENTS) != 0)
        fPort->CapturePointer(this);
    return B_OK;
}

void BView::DragMessage(
    BMessage* message, BBitmap* image, drawing_mode mode, BPoint offset, BHandler* replyTo)
{
    std::unique_ptr<BBitmap> owned(image);
    if (message == nullptr || fWindow == nullptr)
        return;
    DragParams params;
    params.message = *message;
    if (image != nullptr && image->IsValid()) {
        params.width = int32(image->Bounds().IntegerWidth()) + 1;
        params.height = int32(image->Bounds().IntegerHeight()) + 1;
        const uint8* bits = static_cast<const uint8*>(image->Bits());
        bool locked = !image->IsLocked() && image->Lock();
        params.bits.assign(bits, bits + image->BitsLength());
        if (locked)
            image->Unlock();
        if (image->ColorSpace() == B_RGB32) {
            // No alpha channel: every pixel is opaque, but the transparent value
            // stays see-through, as B_OP_OVER would draw it.
            uint32* pixels = reinterpret_cast<uint32*>(params.bits.data());
            for (size_t i = 0; i < params.bits.size() / 4; i++)
                pixels[i] = pixels[i] == B_TRANSPARENT_MAGIC_RGBA32 ? 0 : (pixels[i] | 0xFF000000u);
        }
    }
    params.offset = offset;
    params.blendAlpha
        = mode == B_OP_ALPHA || mode == B_OP_BLEND || image == nullptr || image->ColorSpace() == B_RGB32;
    params.sourceWindow = fWindow->ServerWindowId();
    params.replyTo = BMessenger(replyTo != nullptr ? replyTo : this);
    DisplayServer::Default().StartDrag(std::move(params));
}

void BView::DragMessage(BMessage* message, BBitmap* image, BPoint offset, BHandler* replyTo)
{
    DragMessage(message, image, B_OP_COPY, offset, replyTo);
}

// An outline of the dragged rectangle stands for the data: a one-pixel dark
// frame over a faint fill.
void BView::DragMessage(BMessage* message, BRect dragRect, BHandler* replyTo)
{
    if (message == nullptr || fWindow == nullptr || !dragRect.IsValid())
        return;
    BBitmap* outline = new BBitmap(BRect(0, 0, dragRect.Width(), dragRect.Height()), B_RGBA32);
    if (outline->IsValid()) {
        int32 w = int32(outline->Bounds().IntegerWidth()) + 1;
        int32 h = int32(outline->Bounds().IntegerHeight()) + 1;
        uint32* pixels = static_cast<uint32*>(outline->Bits());
        for (int32 y = 0; y < h; y++) {
            for (int32 x = 0; x < w; x++) {
                bool edge = x == 0 || y == 0 || x == w - 1 || y == h - 1;
                pixels[y * w + x] = edge ? raster::PackColor(0, 0, 0, 192) : raster::PackColor(0, 0, 0, 32);
            }
        }
    }
    BPoint pointer = ConvertFromWindow(fPort->MouseWhere());
    DragMessage(message, outline, B_OP_ALPHA, pointer - dragRect.LeftTop(), replyTo);
}
