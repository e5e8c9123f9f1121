/*
 * Works out the numbers that fix one gear curve, chiefly its greatest common divisor and last
 * angle, from the stored radii.
 */
#include "GearCurve.h"

namespace gear {

int GCD(int a, int b)
{
    const int m = a >= b ? a : b;
    const int n = a >= b ? b : a;
    if (n == 0)
        return m;
    // GCD(250, 200) goes on to GCD(200, 50) and then GCD(50, 0), which returns 50.
    return GCD(n, m % n);
}

GearCurve GearCurve::Of(int main_R, int int_R, int hole_P, bool fixed_angle, bool third_gear, int sub_R)
{
    GearCurve curve;
    curve.main_R = main_R;
    curve.sub_R = sub_R;
    curve.int_R = int_R;
    curve.hole_P = hole_P;
    curve.fixed_angle = fixed_angle;
    curve.third_gear = third_gear;
    curve.cur_GCD = GCD(main_R, int_R);
    return curve;
}

int GearCurve::EndAngle() const
{
    if (fixed_angle)
        return 500;
    if (cur_GCD == 0)
        return 0;
    // With int_R 200 and cur_GCD 50 this is 72000 / 50 = 1440.
    return int_R * 360 / cur_GCD;
}

double GearCurve::Offset() const
{
    return third_gear ? static_cast<double>(main_R - sub_R) : 0.0;
}

int GearCurve::RollingRing() const
{
    return Offset() != 0.0 ? sub_R : main_R;
}

} // namespace gear
