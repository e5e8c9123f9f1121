#include "VectorPoints.h"

#include <immintrin.h>

// The C library's vector functions of four doubles, with AVX2 (libmvec).
extern "C" __attribute__((target("avx2"))) __m256d _ZGVdN4v_cos(__m256d);
extern "C" __attribute__((target("avx2"))) __m256d _ZGVdN4v_sin(__m256d);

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

__attribute__((target("avx2"))) void VectorTrig::CosSin(const double angle[4], double cos[4], double sin[4])
{
    const __m256d in = _mm256_loadu_pd(angle);
    _mm256_storeu_pd(cos, _ZGVdN4v_cos(in));
    _mm256_storeu_pd(sin, _ZGVdN4v_sin(in));
}

} // namespace gear
