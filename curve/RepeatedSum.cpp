#include "RepeatedSum.h"

#include <cmath>
#include <limits>

namespace gear {

// Between two powers of two the doubles are the multiples of one unit u. Adding the step to x
// there rounds the step to a multiple of u, the same multiple d for every x of that stretch,
// unless the step lies halfway between two multiples, when the rounding goes to the even
// result and so depends on x: comparing the sums of x and of its neighbour tells which. Where
// d does not depend on x, k additions that stay below the next power of two give x + k d,
// which is a multiple of u under that power and so is computed exactly. The additions near a
// power of two, or the limit, or where the step is halfway, are made one at a time.
std::uint64_t AddRepeatedly(double& x, double step, std::uint64_t count, double limit)
{
    std::uint64_t done = 0;
    while (done < count && x <= limit) {
        const double d = (x + step) - x;
        const double magnitude = std::fabs(x);
        const bool outward = (x > 0 && step > 0) || (x < 0 && step < 0);
        std::uint64_t stretch = 0;
        if (outward && std::isfinite(x) && magnitude >= std::fabs(step) && d != 0) {
            int exponent = 0;
            std::frexp(magnitude, &exponent); // magnitude in [2^(exponent-1), 2^exponent)
            const double top = std::ldexp(1.0, exponent);
            const double neighbour = std::nextafter(x, 2 * x);
            const bool even = (neighbour + step) - neighbour == d;
            const double room = std::floor((top - magnitude - 2 * std::fabs(d)) / std::fabs(d)) - 1;
            if (even && room >= 1) {
                double allowed = room;
                if (step > 0 && limit < std::numeric_limits<double>::infinity())
                    allowed = std::fmin(allowed, std::floor((limit - x) / d) - 1);
                allowed = std::fmin(allowed, double(count - done));
                if (allowed >= 1)
                    stretch = std::uint64_t(allowed);
            }
        }
        if (stretch > 0) {
            x = x + double(stretch) * d;
            done += stretch;
        } else {
            x = x + step;
            ++done;
        }
    }
    return done;
}

} // namespace gear
