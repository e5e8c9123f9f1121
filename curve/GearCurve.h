#pragma once

#include <cmath>

namespace gear {

// The pen position, relative to the centre of the ring it rolls in, of a gear of
// radius int_R rolling inside a ring of radius main_R with its hole at hole_P from
// the gear's centre, at ring angle deg (radians). The pen angle is main_R / int_R
// times the ring angle; the exact order of operations fixes the point sequence.
// It is defined here so that the point loop inlines it: a call per point costs a
// tenth of the loop. cos and sin of the same angle sit side by side so that the
// compiler computes each pair with one sincos call.
inline void function(double* x, double* y, int main_R, int int_R, int hole_P, double deg)
{
    const double a2 = main_R * deg / int_R;
    *x = (main_R - int_R) * std::cos(deg) + hole_P * std::cos(a2);
    *y = (main_R - int_R) * std::sin(deg) - hole_P * std::sin(a2);
}

// Greatest common divisor of two non-negative numbers; GCD(a, 0) is a.
int GCD(int a, int b);

// One gear configuration as the drawing thread stores it after clamping.
// cur_GCD must hold GCD(main_R, int_R) before EndAngle() is asked.
struct GearCurve
{
    int main_R = 250;
    int sub_R = 225;
    int int_R = 200;
    int hole_P = 100;
    bool fixed_angle = true;
    bool third_gear = false;
    int cur_GCD = 50;

    // The curve of a ring main_R, a rolling gear int_R and a hole at hole_P, with its GCD
    // worked out; sub_R is the third gear, used when third_gear is on.
    static GearCurve Of(
        int main_R, int int_R, int hole_P, bool fixed_angle, bool third_gear = false, int sub_R = 225);

    // m_ang: the last ring angle (inclusive) of the curve, in radians. 500 with
    // the fixed angle, else int_R * 360 / cur_GCD (0 when both are 0).
    int EndAngle() const;

    // Distance of the third gear's centre from the ring's centre; 0.0 draws a
    // plain curve around the ring's centre.
    double Offset() const;

    // The ring the rolling gear runs in: the third gear when there is one.
    int RollingRing() const;
};

} // namespace gear
