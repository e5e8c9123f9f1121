/*
 * Moves, resizes, combines and prints rectangles by plain arithmetic on their four edges. Nothing
 * here checks or reorders the edges, so an operation can leave a rectangle invalid.
 */
#include <Rect.h>

#include <cmath>
#include <cstdio>

int32 BRect::IntegerWidth() const
{
    return int32(std::ceil(right - left));
}

int32 BRect::IntegerHeight() const
{
    return int32(std::ceil(bottom - top));
}

BRect& BRect::OffsetBy(float dx, float dy)
{
    left += dx;
    right += dx;
    top += dy;
    bottom += dy;
    return *this;
}

// Goes through OffsetBy() with the distance from the current corner, so opposite edges move by the
// same amount.
BRect& BRect::OffsetTo(float x, float y)
{
    return OffsetBy(x - left, y - top);
}

BRect& BRect::InsetBy(float dx, float dy)
{
    left += dx;
    right -= dx;
    top += dy;
    bottom -= dy;
    return *this;
}

BRect& BRect::ResizeBy(float dx, float dy)
{
    right += dx;
    bottom += dy;
    return *this;
}

BRect& BRect::ResizeTo(float width, float height)
{
    right = left + width;
    bottom = top + height;
    return *this;
}

// Rectangles that lie apart give crossed edges: (0, 0, 10, 10) & (20, 0, 30, 10) is (20, 0, 10,
// 10), invalid because left exceeds right.
BRect BRect::operator&(BRect r) const
{
    return BRect(max_c(left, r.left), max_c(top, r.top), min_c(right, r.right), min_c(bottom, r.bottom));
}

BRect BRect::operator|(BRect r) const
{
    return BRect(min_c(left, r.left), min_c(top, r.top), max_c(right, r.right), max_c(bottom, r.bottom));
}

void BRect::PrintToStream() const
{
    std::printf("BRect(l:%.2f, t:%.2f, r:%.2f, b:%.2f)\n", left, top, right, bottom);
    std::fflush(stdout);
}
