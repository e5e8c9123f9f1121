// BRect: an axis-aligned rectangle whose four edges are all inside it.
#pragma once

#include <Point.h>

// left, top, right and bottom are coordinates of the rectangle's edges, and both edges are part
// of it: BRect(0, 0, 500, 500) covers 501 by 501 pixels. Width() is right - left (500 there) and
// IntegerWidth() its rounded-up integer; a rectangle is valid when right >= left and
// bottom >= top. The default rectangle (0, 0, -1, -1) is invalid. y points down.
class BRect
{
public:
    float left;
    float top;
    float right;
    float bottom;

    constexpr BRect()
        : left(0)
        , top(0)
        , right(-1)
        , bottom(-1)
    {
    }
    constexpr BRect(float l, float t, float r, float b)
        : left(l)
        , top(t)
        , right(r)
        , bottom(b)
    {
    }
    constexpr BRect(BPoint leftTop, BPoint rightBottom)
        : left(leftTop.x)
        , top(leftTop.y)
        , right(rightBottom.x)
        , bottom(rightBottom.y)
    {
    }

    void Set(float l, float t, float r, float b)
    {
        left = l;
        top = t;
        right = r;
        bottom = b;
    }

    constexpr BPoint LeftTop() const { return BPoint(left, top); }
    constexpr BPoint RightBottom() const { return BPoint(right, bottom); }
    constexpr BPoint LeftBottom() const { return BPoint(left, bottom); }
    constexpr BPoint RightTop() const { return BPoint(right, top); }
    void SetLeftTop(BPoint p)
    {
        left = p.x;
        top = p.y;
    }
    void SetRightBottom(BPoint p)
    {
        right = p.x;
        bottom = p.y;
    }

    constexpr float Width() const { return right - left; }
    constexpr float Height() const { return bottom - top; }
    // Width() and Height() rounded up to whole pixels (ceil), as int32.
    int32 IntegerWidth() const;
    int32 IntegerHeight() const;
    constexpr bool IsValid() const { return left <= right && top <= bottom; }

    // Edges count as inside. An invalid rectangle contains nothing.
    constexpr bool Contains(BPoint p) const
    {
        return p.x >= left && p.x <= right && p.y >= top && p.y <= bottom;
    }
    constexpr bool Contains(BRect r) const
    {
        return IsValid() && r.IsValid() && r.left >= left && r.right <= right && r.top >= top
            && r.bottom <= bottom;
    }
    // True when both are valid and share at least one point (edges included).
    constexpr bool Intersects(BRect r) const
    {
        return IsValid() && r.IsValid() && left <= r.right && r.left <= right && top <= r.bottom
            && r.top <= bottom;
    }

    // Moving and resizing in place; each returns *this. InsetBy shrinks every side by (dx, dy)
    // (negative values grow it).
    BRect& OffsetBy(float dx, float dy);
    BRect& OffsetBy(BPoint delta) { return OffsetBy(delta.x, delta.y); }
    BRect& OffsetTo(float x, float y);
    BRect& OffsetTo(BPoint p) { return OffsetTo(p.x, p.y); }
    BRect& InsetBy(float dx, float dy);
    BRect& InsetBy(BPoint d) { return InsetBy(d.x, d.y); }
    BRect& ResizeBy(float dx, float dy);
    BRect& ResizeTo(float width, float height);
    // The same, on a copy.
    BRect OffsetByCopy(float dx, float dy) const { return BRect(*this).OffsetBy(dx, dy); }
    BRect OffsetToCopy(float x, float y) const { return BRect(*this).OffsetTo(x, y); }
    BRect InsetByCopy(float dx, float dy) const { return BRect(*this).InsetBy(dx, dy); }
    BRect ResizeByCopy(float dx, float dy) const { return BRect(*this).ResizeBy(dx, dy); }

    // Intersection (invalid when they don't meet) and the smallest rectangle holding both.
    BRect operator&(BRect r) const;
    BRect operator|(BRect r) const;

    constexpr bool operator==(BRect r) const
    {
        return left == r.left && top == r.top && right == r.right && bottom == r.bottom;
    }
    constexpr bool operator!=(BRect r) const { return !(*this == r); }

    // Writes "BRect(l:.. t:.. r:.. b:..)" and a newline to standard output, flushed.
    void PrintToStream() const;
};
