// BPoint: a position in a coordinate system whose y axis points down.
#pragma once

#include <SupportDefs.h>

class BRect;

class BPoint
{
public:
    float x;
    float y;

    constexpr BPoint()
        : x(0)
        , y(0)
    {
    }
    constexpr BPoint(float x, float y)
        : x(x)
        , y(y)
    {
    }

    void Set(float newX, float newY)
    {
        x = newX;
        y = newY;
    }
    // Moves the point to the nearest position inside `rect`.
    void ConstrainTo(BRect rect);
    // Writes "BPoint(x, y)" and a newline to standard output, flushed.
    void PrintToStream() const;

    constexpr BPoint operator+(const BPoint& other) const { return BPoint(x + other.x, y + other.y); }
    constexpr BPoint operator-(const BPoint& other) const { return BPoint(x - other.x, y - other.y); }
    constexpr BPoint operator-() const { return BPoint(-x, -y); }
    BPoint& operator+=(const BPoint& other)
    {
        x += other.x;
        y += other.y;
        return *this;
    }
    BPoint& operator-=(const BPoint& other)
    {
        x -= other.x;
        y -= other.y;
        return *this;
    }
    constexpr bool operator==(const BPoint& other) const { return x == other.x && y == other.y; }
    constexpr bool operator!=(const BPoint& other) const { return !(*this == other); }
};

inline constexpr BPoint B_ORIGIN(0, 0);
