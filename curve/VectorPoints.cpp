#include "VectorPoints.h"

#include <immintrin.h>

namespace gear {

// Why kMargin bounds the two roads' difference. The angles deg, a2 and third are the same
// doubles on both roads. Each cosine and sine lies within 2^-40 of the true value on either
// road (the scalar functions within one unit of 2^-53, the vector ones within four), so the two
// roads' values differ by at most 2^-39. They are multiplied by ring - gear, hole and offset,
// each below 2^8, which makes at most 2^-31 each and 2^-29 for the two terms of x or y and
// the third gear's. The roundings that follow (two products, a sum, the centre, the shift, all
// below 2^10 in size) add at most 2^-43 each on either road, 2^-39 together. The whole
// difference is below 2^-28.9, under kMargin.

bool VectorTrig::Available()
{
    static const bool available = __builtin_cpu_supports("avx2");
    return available;
}

} // namespace gear
