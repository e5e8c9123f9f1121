/*
 * Clamps and prints points; ConstrainTo() applies right and bottom first, so left and top win if
 * the limits conflict.
 */
#include <Point.h>
#include <Rect.h>

#include <cstdio>

void BPoint::ConstrainTo(BRect rect)
{
    x = max_c(min_c(x, rect.right), rect.left);
    y = max_c(min_c(y, rect.bottom), rect.top);
}

void BPoint::PrintToStream() const
{
    std::printf("BPoint(x:%.2f, y:%.2f)\n", x, y);
    std::fflush(stdout);
}
