#include "GearCurve.h"

#include <cmath>

namespace gear {

void function(double* x, double* y, int main_R, int int_R, int hole_P, double deg)
{
    const double a2 = main_R * deg / int_R;
    // cos and sin of the same angle sit side by side so that the compiler
    // computes each pair with one sincos call.
    *x = (main_R - int_R) * std::cos(deg) + hole_P * std::cos(a2);
    *y = (main_R - int_R) * std::sin(deg) - hole_P * std::sin(a2);
}

int GCD(int a, int b)
{
    const int m = a >= b ? a : b;
    const int n = a >= b ? b : a;
    if (n == 0)
        return m;
    return GCD(n, m % n);
}

int GearCurve::EndAngle() const
{
    if (fixed_angle)
        return 500;
    if (cur_GCD == 0)
        return 0;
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

}  // namespace gear
