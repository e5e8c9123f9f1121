#include "LineRasterizer.h"

#include <cpuid.h>
#include <immintrin.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <utility>

#include "SpanFill.h"

namespace raster {

namespace {

    // Beyond this, thin-line coordinates are cut to the area first, which keeps
    // the exact integer stepping below far from 64-bit overflow.
    constexpr double kThinLimit = 268435456.0; // 2^28
    // Thin lines of up to this many pixels are put in as many steps, whatever their length.
    constexpr int64_t kShortLine = 4;
    // The widest pen taken literally; wider pens cover any surface all the same.
    constexpr double kMaxPen = 1.0e7;
    // A span end this close to a pixel centre is settled by the exact test.
    constexpr double kNearCentre = 1.0e-6;
    // The vector road (see SpansInVector) serves pens up to kVectorRadius and
    // segments shorter than kVectorLength on both axes starting within
    // kVectorReach of the origin, so that its span ends fit 32 bits.
    constexpr double kVectorReach = 1048576.0; // 2^20
    constexpr double kVectorLength = 256;
    constexpr double kVectorRadius = 128;
    // A glance (see GlanceAt) looks at kGlanceLanes segments at a time, each in a window of
    // kGlanceSize rows of as many pixels, and works out their spans there in floats for a pen
    // wider by kGlanceMargin: the margin and the allowance below hold the floats' error many
    // times over, so that the spans hold every pixel the exact rule could give.
    constexpr int kGlanceSize = LineRasterizer::kLookWindow;
    constexpr size_t kGlanceLanes = LineRasterizer::kLookLanes;
    constexpr double kGlanceMargin = 1.0 / 1024;
    constexpr float kGlanceAllowance = 1.0f / 65536;

    // floor and ceil for values already known to fit an int64, without libm.
    inline int64_t FloorToInt(double v)
    {
        int64_t i = static_cast<int64_t>(v);
        return i - (static_cast<double>(i) > v);
    }

    inline int64_t CeilToInt(double v)
    {
        int64_t i = static_cast<int64_t>(v);
        return i + (static_cast<double>(i) < v);
    }

    inline int64_t FloorDivide(int64_t num, int64_t den)
    { // den > 0
        int64_t q = num / den;
        return q - ((num % den) < 0);
    }

    // Cuts a thin line with huge coordinates to the columns (or rows, for a steep
    // line) of the box around the area, recomputing the other coordinate from the
    // line's slope; false if what is left cannot reach the box.
    bool CutToBox(double& x0, double& y0, double& x1, double& y1, const IntRect& area, double margin)
    {
        const bool xMajor = std::fabs(x1 - x0) >= std::fabs(y1 - y0);
        double& a0 = xMajor ? x0 : y0;
        double& a1 = xMajor ? x1 : y1;
        double& b0 = xMajor ? y0 : x0;
        double& b1 = xMajor ? y1 : x1;
        const double low = (xMajor ? area.left : area.top) - margin;
        const double high = (xMajor ? area.right : area.bottom) + margin;
        if (std::max(a0, a1) < low || std::min(a0, a1) > high)
            return false;
        if (a0 != a1) {
            const double slope = (b1 - b0) / (a1 - a0); // |slope| <= 1
            const double c0 = std::clamp(a0, low, high), c1 = std::clamp(a1, low, high);
            const double d0 = b0 + (c0 - a0) * slope, d1 = b0 + (c1 - a0) * slope;
            a0 = c0, a1 = c1, b0 = d0, b1 = d1;
        }
        // Along at most the box's length the minor coordinate moves as little, so
        // one still huge means the whole line passes far from the area.
        return std::max(std::fabs(b0), std::fabs(b1)) <= kThinLimit;
    }

    std::atomic<int> gLaneLimit {8};

    // A coordinate of eight lines rounded to their pixels as StrokeThin rounds them.
    __attribute__((target("avx512f,avx2"))) inline __m256i Rounded(__m256 coordinates)
    {
        // The masked forms, whose other lanes are zeros, keep the compiler from warning of the
        // unmasked ones' undefined lanes.
        const __m512d v = _mm512_maskz_cvtps_pd(0xFF, coordinates);
        return _mm512_maskz_cvtpd_epi32(0xFF,
            _mm512_maskz_roundscale_pd(
                0xFF, _mm512_add_pd(v, _mm512_set1_pd(0.5)), _MM_FROUND_TO_NEG_INF | _MM_FROUND_NO_EXC));
    }

    // All ones in the lanes of v outside from..to.
    __attribute__((target("avx2"))) inline __m256i Outside(__m256i v, int32_t from, int32_t to)
    {
        return _mm256_or_si256(
            _mm256_cmpgt_epi32(_mm256_set1_epi32(from), v), _mm256_cmpgt_epi32(v, _mm256_set1_epi32(to)));
    }

} // namespace

void LimitVectorLanes(int lanes)
{
    gLaneLimit.store(lanes);
}

namespace {

    // The vector instructions the processor has and the system saves across a switch of
    // threads, asked of the processor once, as the first line is stroked. GCC's
    // __builtin_cpu_supports would bring its start-up code, which asks some twenty such
    // questions as every start begins; a virtual machine traps each (6 us on the machine
    // this was measured on).
    struct VectorSupport
    {
        bool avx = false;
        bool avx512 = false; // with the byte and word instructions and the shorter lengths
    };

    VectorSupport AskProcessor()
    {
        VectorSupport support;
        unsigned eax, ebx, ecx, edx;
        if (!__get_cpuid(1, &eax, &ebx, &ecx, &edx) || (ecx & bit_OSXSAVE) == 0 || (ecx & bit_AVX) == 0)
            return support;
        unsigned saved, savedHigh;
        __asm__("xgetbv" : "=a"(saved), "=d"(savedHigh) : "c"(0));
        const unsigned kVectorState = 0x6, kWideState = 0xE0; // SSE and AVX; opmasks and ZMM
        support.avx = (saved & kVectorState) == kVectorState;
        if (!support.avx || !__get_cpuid_count(7, 0, &eax, &ebx, &ecx, &edx))
            return support;
        support.avx512 = (saved & kWideState) == kWideState && (ebx & bit_AVX512F) != 0
            && (ebx & bit_AVX512BW) != 0 && (ebx & bit_AVX512VL) != 0;
        return support;
    }

    const VectorSupport& Processor()
    {
        static const VectorSupport support = AskProcessor();
        return support;
    }

    bool HasWideVectorRoad()
    {
        return gLaneLimit.load() >= 8 && Processor().avx512;
    }

} // namespace

bool PassesOverDone(float penSize, const IntRect& area)
{
    const double radius = double(penSize) / 2;
    return penSize > 1.0f && 2 * (radius + kGlanceMargin) + 2 < kGlanceSize && area.IsValid()
        && area.Width() < kVectorReach && HasWideVectorRoad();
}

LineRasterizer::LineRasterizer(const Surface& target, const IntRect& area, float penSize, uint32_t color,
    Coverage* coverage, bool pixels, const ColourMap* done)
    : fTarget(target)
    , fCoverage(coverage)
    , fPixels(pixels)
    , fArea(area)
    , fColor(color)
    , fThin(!(penSize > 1.0f))
    , fDrawNothing(std::isnan(penSize) || !area.IsValid())
    , fRadius(std::min(static_cast<double>(penSize), kMaxPen) / 2)
    , fRadius2(fRadius * fRadius)
    , fVectorRoad(fRadius <= kVectorRadius && area.Width() < kVectorReach && gLaneLimit.load() >= 4
          && Processor().avx)
    , fWideVectorRoad(fVectorRoad && HasWideVectorRoad())
    , fScatters(coverage == nullptr && pixels && int64_t(target.height) * target.stride <= INT32_MAX)
    , fDone(!(pixels && coverage != nullptr) && PassesOverDone(penSize, area) ? done : nullptr)
{
}

void LineRasterizer::Stroke(const float* coordinates, const uint32_t* colors, size_t count)
{
    if (fDrawNothing)
        return;
    if (fWideVectorRoad) {
        StrokeWide(coordinates, colors, count);
    } else if (fVectorRoad) {
        StrokeVector(coordinates, colors, count);
    } else {
        StrokeEach(coordinates, colors, count);
    }
}

// The loop compiled as a whole for the instructions its thick lines' rows take, so that the
// rows' arithmetic joins it: against calling them from a loop for any processor, pen 10 took
// a third less time on the AVX-512 road and about a sixth less on AVX's.
__attribute__((target("avx512f,avx512bw,avx512vl,avx2"))) void LineRasterizer::StrokeWide(
    const float* coordinates, const uint32_t* colors, size_t count)
{
    size_t done = 0;
    if (fThin) {
        for (; done + 8 <= count; done += 8)
            StrokeThinEight(coordinates, colors, done);
    } else if (fDone != nullptr && colors == nullptr) {
        for (; done < count; done += kGlanceLanes) {
            const size_t here = std::min(kGlanceLanes, count - done);
            for (uint32_t lanes = GlanceAt(coordinates + 4 * done, here); lanes != 0; lanes &= lanes - 1)
                StrokeEach(coordinates + 4 * (done + size_t(__builtin_ctz(lanes))), nullptr, 1);
        }
        return;
    }
    StrokeEach(coordinates + 4 * done, colors != nullptr ? colors + done : nullptr, count - done);
}

// GCC 12 takes the unused merge operand of its AVX-512 intrinsics for an
// uninitialised value.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#pragma GCC diagnostic ignored "-Wuninitialized"
// A curve drawn in one colour comes over the same pixels again and again: the longest one
// covers each of its pixels fifty thousand times at pen 10. So before segments are stroked,
// their spans are worked out roughly, for a pen a little wider, sixteen segments at once, and
// a segment all of whose pixels there had the pen's colour before the batch, by the map made
// then, changes nothing and is passed over. The map does not see what the batch draws, so it
// only passes over less; and a stroke shared out among threads, which only mark their
// coverages, leaves the target as the map found it until the stroke is laid over it.
//
// The rough spans are the exact rule's steps in floats (see SpansInWideVector) with the pen
// widened by kGlanceMargin, whose square outgrows any error of the floats' squares, and each
// long side's ends moved out by kGlanceAllowance times its slope, which outgrows the error of
// its rows. A segment whose pen does not fit a window of kGlanceSize by kGlanceSize pixels, or
// whose window leaves the map, is stroked all the same; the map's pixels outside the area count
// as done, since they are never drawn. Worked out a segment at a time and tested against the
// target's own pixels, the look cost two thirds of the strokes it saved; side by side, with the
// map, a third.
__attribute__((target("avx512f,avx512bw,avx512vl,avx2"))) uint32_t LineRasterizer::GlanceAt(
    const float* coordinates, size_t count, Where* where) const
{
    // The ends of the segments, a lane each: x0 y0 x1 y1 of segment i are floats 4i to 4i + 3.
    const __mmask16 lanes = __mmask16((1u << count) - 1);
    __m512 quarters[4];
    for (int q = 0; q < 4; ++q) {
        const int here = std::clamp(int(count) - 4 * q, 0, 4);
        quarters[q] = _mm512_maskz_loadu_ps(__mmask16((1u << (4 * here)) - 1), coordinates + 16 * q);
    }
    __m512 ends[4];
    for (int e = 0; e < 4; ++e) {
        const __m512i pick = _mm512_setr_epi32(
            e, e + 4, e + 8, e + 12, e + 16, e + 20, e + 24, e + 28, 0, 0, 0, 0, 0, 0, 0, 0);
        ends[e] = _mm512_shuffle_f32x4(_mm512_permutex2var_ps(quarters[0], pick, quarters[1]),
            _mm512_permutex2var_ps(quarters[2], pick, quarters[3]), 0x44);
    }
    const __m512 r = _mm512_set1_ps(float(fRadius + kGlanceMargin));
    const __m512 left = _mm512_sub_ps(_mm512_min_ps(ends[0], ends[2]), r);
    const __m512 top = _mm512_sub_ps(_mm512_min_ps(ends[1], ends[3]), r);
    const __m512 right = _mm512_add_ps(_mm512_max_ps(ends[0], ends[2]), r);
    const __m512 bottom = _mm512_add_ps(_mm512_max_ps(ends[1], ends[3]), r);
    // The pen must fit the window with a pixel to spare, and the window's place 32 bits; NaN
    // fails these too.
    const __m512 fits = _mm512_set1_ps(kGlanceSize - 2), reach = _mm512_set1_ps(float(kVectorReach));
    __mmask16 made = lanes & _mm512_cmp_ps_mask(_mm512_sub_ps(right, left), fits, _CMP_LT_OQ)
        & _mm512_cmp_ps_mask(_mm512_sub_ps(bottom, top), fits, _CMP_LT_OQ)
        & _mm512_cmp_ps_mask(_mm512_abs_ps(left), reach, _CMP_LT_OQ)
        & _mm512_cmp_ps_mask(_mm512_abs_ps(top), reach, _CMP_LT_OQ);
    constexpr int kCeil = _MM_FROUND_TO_POS_INF | _MM_FROUND_NO_EXC;
    constexpr int kFloor = _MM_FROUND_TO_NEG_INF | _MM_FROUND_NO_EXC;
    const __m512 baseX = _mm512_maskz_roundscale_ps(made, left, kFloor);
    const __m512 baseY = _mm512_maskz_roundscale_ps(made, top, kFloor);
    // The window must lie inside the map; its rows' bits are read from the byte at or before its
    // first pixel, shifted by the bits before that pixel.
    const __m512i mapX = _mm512_sub_epi32(_mm512_cvttps_epi32(baseX), _mm512_set1_epi32(fDone->left));
    const __m512i mapY = _mm512_sub_epi32(_mm512_cvttps_epi32(baseY), _mm512_set1_epi32(fDone->top));
    made &= _mm512_cmp_epi32_mask(mapX, _mm512_setzero_si512(), _MM_CMPINT_NLT)
        & _mm512_cmp_epi32_mask(mapY, _mm512_setzero_si512(), _MM_CMPINT_NLT)
        & _mm512_cmp_epi32_mask(
            mapX, _mm512_set1_epi32(fDone->right - fDone->left - kGlanceSize + 1), _MM_CMPINT_LE)
        & _mm512_cmp_epi32_mask(
            mapY, _mm512_set1_epi32(fDone->bottom - fDone->top - kGlanceSize + 1), _MM_CMPINT_LE);
    if (where != nullptr) {
        where->windowed = made;
        _mm512_storeu_si512(where->left, _mm512_cvttps_epi32(baseX));
        _mm512_storeu_si512(where->top, _mm512_cvttps_epi32(baseY));
    }
    if (made == 0)
        return lanes;
    // Rows below every lane's pen have empty spans; 2^-10 holds the sides' allowance and the
    // floats' error many times over.
    const int rows = std::min(
        kGlanceSize, int(_mm512_mask_reduce_max_ps(made, _mm512_sub_ps(bottom, baseY)) + 0x1p-10f) + 1);
    const __m512i shift = _mm512_and_si512(mapX, _mm512_set1_epi32(7));
    __m512i place = _mm512_add_epi32(
        _mm512_srli_epi32(mapX, 3), _mm512_mullo_epi32(mapY, _mm512_set1_epi32(int32_t(fDone->stride))));
    const __m512i rowStep = _mm512_set1_epi32(int32_t(fDone->stride));
    __m512i missing = _mm512_setzero_si512(), rowsMissing = _mm512_setzero_si512();
    const __m512 ax = _mm512_sub_ps(ends[0], baseX), ay = _mm512_sub_ps(ends[1], baseY);
    const __m512 bx = _mm512_sub_ps(ends[2], baseX), by = _mm512_sub_ps(ends[3], baseY);

    // The long sides, as in TangentsOf, in the window's coordinates.
    const __m512 dx = _mm512_sub_ps(bx, ax), dy = _mm512_sub_ps(by, ay);
    const __m512 zero = _mm512_setzero_ps();
    const __m512 length2 = _mm512_fmadd_ps(dx, dx, _mm512_mul_ps(dy, dy));
    const __mmask16 sided
        = _mm512_cmp_ps_mask(length2, zero, _CMP_GT_OQ) & _mm512_cmp_ps_mask(dy, zero, _CMP_NEQ_OQ);
    const __m512 scale = _mm512_div_ps(r, _mm512_sqrt_ps(length2));
    const __m512 nx = _mm512_mul_ps(_mm512_sub_ps(zero, dy), scale), ny = _mm512_mul_ps(dx, scale);
    const __m512 slope = _mm512_div_ps(dx, dy);
    const __mmask16 down = _mm512_cmp_ps_mask(dy, zero, _CMP_GT_OQ);
    const __m512 startX = _mm512_mask_blend_ps(down, bx, ax), startY = _mm512_mask_blend_ps(down, by, ay);
    const __m512 stopY = _mm512_mask_blend_ps(down, ay, by);
    const __m512 allowance = _mm512_set1_ps(kGlanceAllowance);
    const __m512 slack = _mm512_fmadd_ps(_mm512_abs_ps(slope), allowance, allowance);
    __m512 sideTop[2], sideBottom[2], sideX[2];
    for (int e = 0; e < 2; ++e) {
        const __m512 sx = e == 0 ? nx : _mm512_sub_ps(zero, nx), sy = e == 0 ? ny : _mm512_sub_ps(zero, ny);
        sideTop[e] = _mm512_add_ps(startY, sy);
        sideBottom[e] = _mm512_add_ps(stopY, sy);
        sideX[e] = _mm512_add_ps(startX, sx);
    }

    const __m512 radius2 = _mm512_mul_ps(r, r);
    const __m512 inf = _mm512_set1_ps(HUGE_VALF), minusInf = _mm512_set1_ps(-HUGE_VALF);
    const __m512 lastColumn = _mm512_set1_ps(kGlanceSize - 1);
    for (int k = 0; k < rows; ++k) {
        const __m512 row = _mm512_set1_ps(float(k));
        const __m512 d0 = _mm512_sub_ps(row, ay), d1 = _mm512_sub_ps(row, by);
        const __m512 h0 = _mm512_sqrt_ps(_mm512_fnmadd_ps(d0, d0, radius2));
        const __m512 h1 = _mm512_sqrt_ps(_mm512_fnmadd_ps(d1, d1, radius2));
        __m512 low = _mm512_min_ps(_mm512_sub_ps(ax, h0), inf);
        __m512 high = _mm512_max_ps(_mm512_add_ps(ax, h0), minusInf);
        low = _mm512_min_ps(_mm512_sub_ps(bx, h1), low);
        high = _mm512_max_ps(_mm512_add_ps(bx, h1), high);
        for (int e = 0; e < 2; ++e) {
            const __mmask16 inside = sided
                & _mm512_cmp_ps_mask(row, _mm512_sub_ps(sideTop[e], allowance), _CMP_GE_OQ)
                & _mm512_cmp_ps_mask(row, _mm512_add_ps(sideBottom[e], allowance), _CMP_LE_OQ);
            const __m512 x = _mm512_fmadd_ps(_mm512_sub_ps(row, sideTop[e]), slope, sideX[e]);
            low = _mm512_mask_min_ps(low, inside, _mm512_sub_ps(x, slack), low);
            high = _mm512_mask_max_ps(high, inside, _mm512_add_ps(x, slack), high);
        }
        // Missing rows keep their infinite ends, cut to the window as an empty span.
        const __m512i from = _mm512_cvttps_epi32(_mm512_max_ps(_mm512_roundscale_ps(low, kCeil), zero));
        const __m512i to = _mm512_cvttps_epi32(_mm512_min_ps(_mm512_roundscale_ps(high, kFloor), lastColumn));
        const __m512i wanted = _mm512_maskz_sllv_epi32(_mm512_cmp_epi32_mask(from, to, _MM_CMPINT_LE),
            _mm512_sub_epi32(
                _mm512_sllv_epi32(_mm512_set1_epi32(2), _mm512_sub_epi32(to, from)), _mm512_set1_epi32(1)),
            from);
        const __m512i bits
            = _mm512_mask_i32gather_epi32(_mm512_setzero_si512(), made, place, fDone->bytes.data(), 1);
        const __m512i lacking = _mm512_andnot_si512(_mm512_srlv_epi32(bits, shift), wanted);
        missing = _mm512_or_si512(missing, lacking);
        if (where != nullptr) {
            rowsMissing = _mm512_mask_or_epi32(rowsMissing, _mm512_test_epi32_mask(lacking, lacking),
                rowsMissing, _mm512_set1_epi32(1 << k));
        }
        place = _mm512_add_epi32(place, rowStep);
    }
    if (where != nullptr)
        _mm512_storeu_si512(where->rows, rowsMissing);
    return uint32_t(__mmask16(~made) & lanes) | _mm512_mask_test_epi32_mask(made, missing, missing);
}

// The pixels of eight thin lines are worked out side by side by StrokeThin's own steps: the
// ends rounded to pixels in double precision, then the major axis, the direction and the
// minor coordinate's exact integer stepping, in 32-bit lanes. A line that is longer than
// kShortLine pixels, or has an end outside the area (a coordinate that is huge or not finite
// among them), is left to StrokeEach in its turn, so the lines still take their pixels in
// order. Working out a line's pixels cost more than putting them, and eight lines take
// about the instructions one took.
__attribute__((target("avx512f,avx2"))) void LineRasterizer::StrokeThinEight(
    const float* coordinates, const uint32_t* colors, size_t first)
{
    const float* ends = coordinates + 4 * first;
    // The coordinates of lines 0 and 1, 2 and 3, ... are unpacked into lanes of lines
    // 0 2 4 6 1 3 5 7, the order in which they are taken from the registers.
    const __m256 l01 = _mm256_loadu_ps(ends), l23 = _mm256_loadu_ps(ends + 8);
    const __m256 l45 = _mm256_loadu_ps(ends + 16), l67 = _mm256_loadu_ps(ends + 24);
    const __m256d startsOf0123 = _mm256_castps_pd(_mm256_unpacklo_ps(l01, l23));
    const __m256d startsOf4567 = _mm256_castps_pd(_mm256_unpacklo_ps(l45, l67));
    const __m256d stopsOf0123 = _mm256_castps_pd(_mm256_unpackhi_ps(l01, l23));
    const __m256d stopsOf4567 = _mm256_castps_pd(_mm256_unpackhi_ps(l45, l67));
    const __m256i XA = Rounded(_mm256_castpd_ps(_mm256_unpacklo_pd(startsOf0123, startsOf4567)));
    const __m256i YA = Rounded(_mm256_castpd_ps(_mm256_unpackhi_pd(startsOf0123, startsOf4567)));
    const __m256i XB = Rounded(_mm256_castpd_ps(_mm256_unpacklo_pd(stopsOf0123, stopsOf4567)));
    const __m256i YB = Rounded(_mm256_castpd_ps(_mm256_unpackhi_pd(stopsOf0123, stopsOf4567)));
    const __m256i yMajor = _mm256_cmpgt_epi32(
        _mm256_abs_epi32(_mm256_sub_epi32(YB, YA)), _mm256_abs_epi32(_mm256_sub_epi32(XB, XA)));
    const __m256i majorA = _mm256_blendv_epi8(XA, YA, yMajor), minorA = _mm256_blendv_epi8(YA, XA, yMajor);
    const __m256i majorB = _mm256_blendv_epi8(XB, YB, yMajor), minorB = _mm256_blendv_epi8(YB, XB, yMajor);
    const __m256i backwards = _mm256_cmpgt_epi32(majorA, majorB);
    const __m256i X0 = _mm256_blendv_epi8(majorA, majorB, backwards);
    const __m256i Y0 = _mm256_blendv_epi8(minorA, minorB, backwards);
    const __m256i dMajor = _mm256_sub_epi32(_mm256_blendv_epi8(majorB, majorA, backwards), X0);
    const __m256i dMinor = _mm256_sub_epi32(_mm256_blendv_epi8(minorB, minorA, backwards), Y0);
    __m256i passed = _mm256_cmpgt_epi32(dMajor, _mm256_set1_epi32(int32_t(kShortLine) - 1));
    passed = _mm256_or_si256(passed, Outside(XA, fArea.left, fArea.right));
    passed = _mm256_or_si256(passed, Outside(XB, fArea.left, fArea.right));
    passed = _mm256_or_si256(passed, Outside(YA, fArea.top, fArea.bottom));
    passed = _mm256_or_si256(passed, Outside(YB, fArea.top, fArea.bottom));
    const unsigned alone = unsigned(_mm256_movemask_ps(_mm256_castsi256_ps(passed)));

    alignas(32) int32_t xs[kShortLine][8], ys[kShortLine][8];
    // With every line inside and short, and only pixels to put, the pixels' places in the
    // target are scattered to in the lines' order, four a line (the last repeated where a
    // line has fewer): a scatter writes its lanes in order, so a later line's pixel is the one
    // left where two lines share it. Put one by one, they took twice as long.
    const bool scatter = alone == 0 && fScatters;
    __m256i places[kShortLine];
    const __m256i twoMajor = _mm256_slli_epi32(_mm256_max_epi32(dMajor, _mm256_set1_epi32(1)), 1);
    const __m256i step = _mm256_slli_epi32(dMinor, 1);
    __m256i minor = Y0, rest = dMajor;
    for (int k = 0; k < kShortLine; ++k) {
        const __m256i major = _mm256_add_epi32(X0, _mm256_min_epi32(_mm256_set1_epi32(k), dMajor));
        const __m256i x = _mm256_blendv_epi8(major, minor, yMajor),
                      y = _mm256_blendv_epi8(minor, major, yMajor);
        if (scatter) {
            places[k] = _mm256_add_epi32(
                _mm256_mullo_epi32(y, _mm256_set1_epi32(fTarget.stride)), _mm256_slli_epi32(x, 2));
        } else {
            _mm256_store_si256(reinterpret_cast<__m256i*>(xs[k]), x);
            _mm256_store_si256(reinterpret_cast<__m256i*>(ys[k]), y);
        }
        rest = _mm256_add_epi32(
            rest, _mm256_and_si256(step, _mm256_cmpgt_epi32(dMajor, _mm256_set1_epi32(k))));
        const __m256i up = _mm256_cmpgt_epi32(rest, _mm256_sub_epi32(twoMajor, _mm256_set1_epi32(1)));
        const __m256i down = _mm256_cmpgt_epi32(_mm256_setzero_si256(), rest);
        minor = _mm256_add_epi32(_mm256_sub_epi32(minor, up), down);
        rest = _mm256_add_epi32(
            _mm256_sub_epi32(rest, _mm256_and_si256(up, twoMajor)), _mm256_and_si256(down, twoMajor));
    }
    if (scatter) {
        // Places 0-7 are those of pixel 0 of lines 0 2 4 6 1 3 5 7, 8-15 of pixel 1, and so on;
        // the first scatter takes lines 0 to 3, pixel by pixel, the second lines 4 to 7.
        const __m512i early = _mm512_inserti64x4(_mm512_zextsi256_si512(places[0]), places[1], 1);
        const __m512i late = _mm512_inserti64x4(_mm512_zextsi256_si512(places[2]), places[3], 1);
        const __m512i firstHalf = _mm512_permutex2var_epi32(
            early, _mm512_setr_epi32(0, 8, 16, 24, 4, 12, 20, 28, 1, 9, 17, 25, 5, 13, 21, 29), late);
        const __m512i secondHalf = _mm512_permutex2var_epi32(
            early, _mm512_setr_epi32(2, 10, 18, 26, 6, 14, 22, 30, 3, 11, 19, 27, 7, 15, 23, 31), late);
        __m512i firstColours = _mm512_set1_epi32(int32_t(fColor)), secondColours = firstColours;
        if (colors != nullptr) {
            const __m512i eight = _mm512_zextsi256_si512(
                _mm256_loadu_si256(reinterpret_cast<const __m256i*>(colors + first)));
            firstColours = _mm512_permutexvar_epi32(
                _mm512_setr_epi32(0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3), eight);
            secondColours = _mm512_permutexvar_epi32(
                _mm512_setr_epi32(4, 4, 4, 4, 5, 5, 5, 5, 6, 6, 6, 6, 7, 7, 7, 7), eight);
            fColor = colors[first + 7];
        }
        _mm512_i32scatter_epi32(fTarget.bits, firstHalf, firstColours, 1);
        _mm512_i32scatter_epi32(fTarget.bits, secondHalf, secondColours, 1);
        return;
    }
    for (int line = 0; line < 8; ++line) {
        const int lane = (line & 1) * 4 + line / 2;
        if ((alone >> lane & 1) != 0) [[unlikely]] {
            StrokeEach(ends + 4 * line, colors != nullptr ? colors + first + line : nullptr, 1);
            continue;
        }
        if (colors != nullptr)
            fColor = colors[first + line];
        for (int k = 0; k < kShortLine; ++k)
            Put(xs[k][lane], ys[k][lane]);
    }
}

#pragma GCC diagnostic pop

__attribute__((target("avx"))) void LineRasterizer::StrokeVector(
    const float* coordinates, const uint32_t* colors, size_t count)
{
    StrokeEach(coordinates, colors, count);
}

[[gnu::always_inline]] inline void LineRasterizer::StrokeEach(
    const float* coordinates, const uint32_t* colors, size_t count)
{
    // A cheap first test, so that a band of a banded stroke passes over the
    // segments of other bands quickly (NaN fails it and is caught below).
    const float reach = static_cast<float>(std::max(fRadius, 0.5) + 1);
    const float top = static_cast<float>(fArea.top) - reach;
    const float bottom = static_cast<float>(fArea.bottom) + reach;
    for (size_t i = 0; i < count; ++i) {
        const float x0 = coordinates[4 * i], y0 = coordinates[4 * i + 1];
        const float x1 = coordinates[4 * i + 2], y1 = coordinates[4 * i + 3];
        if (std::min(y0, y1) > bottom || std::max(y0, y1) < top)
            continue;
        if (!std::isfinite(x0) || !std::isfinite(y0) || !std::isfinite(x1) || !std::isfinite(y1))
            continue;
        if (colors != nullptr)
            fColor = colors[i];
        if (fThin) {
            StrokeThin(x0, y0, x1, y1);
        } else {
            StrokeThick(x0, y0, x1, y1);
        }
    }
}

[[gnu::always_inline]] inline void LineRasterizer::StrokeThin(double x0, double y0, double x1, double y1)
{
    if (std::max({std::fabs(x0), std::fabs(y0), std::fabs(x1), std::fabs(y1)}) > kThinLimit) {
        if (!CutToBox(x0, y0, x1, y1, fArea, 2))
            return;
    }
    const int64_t XA = FloorToInt(x0 + 0.5), YA = FloorToInt(y0 + 0.5);
    const int64_t XB = FloorToInt(x1 + 0.5), YB = FloorToInt(y1 + 0.5);

    // Step along the major axis, from the end with the smaller major
    // coordinate; `major` and `minor` name the two coordinates so that one loop
    // serves both orientations. A curve turns every way, so the choices are
    // selections rather than branches the processor would have to guess.
    const bool xMajor = std::llabs(XB - XA) >= std::llabs(YB - YA);
    const int64_t majorA = xMajor ? XA : YA, minorA = xMajor ? YA : XA;
    const int64_t majorB = xMajor ? XB : YB, minorB = xMajor ? YB : XB;
    const bool backwards = majorB < majorA;
    const int64_t X0 = backwards ? majorB : majorA, Y0 = backwards ? minorB : minorA;
    const int64_t X1 = backwards ? majorA : majorB, Y1 = backwards ? minorA : minorB;
    const int64_t majorLow = xMajor ? fArea.left : fArea.top;
    const int64_t majorHigh = xMajor ? fArea.right : fArea.bottom;
    const int64_t minorLow = xMajor ? fArea.top : fArea.left;
    const int64_t minorHigh = xMajor ? fArea.bottom : fArea.right;
    if (std::max(Y0, Y1) < minorLow || std::min(Y0, Y1) > minorHigh)
        return;
    const int64_t first = std::max(X0, majorLow);
    const int64_t last = std::min(X1, majorHigh);
    if (first > last)
        return;

    const int64_t dMajor = X1 - X0, dMinor = Y1 - Y0;
    // minor(major) = Y0 + floor(((major - X0) * 2 * dMinor + dMajor) / (2 * dMajor));
    // `rest` is the remainder of that division, stepped exactly.
    const int64_t twoMajor = 2 * std::max<int64_t>(dMajor, 1);
    int64_t minor = Y0;
    int64_t rest = dMajor;
    if (first != X0) { // starts outside the area: jump to its first column
        const int64_t numerator = 2 * (first - X0) * dMinor + dMajor;
        minor = Y0 + FloorDivide(numerator, twoMajor);
        rest = numerator - (minor - Y0) * twoMajor;
    }
    const int64_t step = 2 * dMinor;

    if (std::min(Y0, Y1) >= minorLow && std::max(Y0, Y1) <= minorHigh) {
        // The whole line lies within the area's rows (or columns): every pixel is put, and the
        // minor coordinate is stepped without a branch, which the processor could not guess.
        if (last - first < kShortLine) {
            // A curve's lines are mostly this short, and a loop of two to four steps ends
            // where the processor cannot guess. The steps past the last pixel stay on it, and
            // putting a pixel again changes nothing, so the line takes its pixels all the same.
            const int64_t steps = last - first;
#pragma GCC unroll 4
            for (int64_t k = 0; k < kShortLine; ++k) {
                const int64_t major = first + std::min(k, steps);
                const int64_t x = xMajor ? major : minor;
                const int64_t y = xMajor ? minor : major;
                Put(static_cast<int32_t>(x), static_cast<int32_t>(y));
                rest += k < steps ? step : 0;
                const int64_t carry = int64_t(rest >= twoMajor) - int64_t(rest < 0);
                minor += carry;
                rest -= carry * twoMajor;
            }
            return;
        }
        for (int64_t major = first; major <= last; ++major) {
            const int64_t x = xMajor ? major : minor;
            const int64_t y = xMajor ? minor : major;
            Put(static_cast<int32_t>(x), static_cast<int32_t>(y));
            rest += step;
            const int64_t carry = int64_t(rest >= twoMajor) - int64_t(rest < 0);
            minor += carry;
            rest -= carry * twoMajor;
        }
        return;
    }
    for (int64_t major = first; major <= last; ++major) {
        if (minor >= minorLow && minor <= minorHigh) {
            const int64_t x = xMajor ? major : minor;
            const int64_t y = xMajor ? minor : major;
            Put(static_cast<int32_t>(x), static_cast<int32_t>(y));
        }
        rest += step;
        if (rest >= twoMajor) {
            rest -= twoMajor;
            ++minor;
        } else if (rest < 0) {
            rest += twoMajor;
            --minor;
        }
    }
}

bool LineRasterizer::Covers(const Capsule& c, double i, double j) const
{
    const double px = i - c.x0, py = j - c.y0;
    const double along = px * c.dx + py * c.dy;
    if (along <= 0)
        return px * px + py * py <= fRadius2;
    if (along >= c.length2) {
        const double qx = i - c.x1, qy = j - c.y1;
        return qx * qx + qy * qy <= fRadius2;
    }
    const double across = px * c.dy - py * c.dx;
    return across * across <= fRadius2 * c.length2;
}

// The capsule is the union of its two end discs and the rectangle between
// them, so its pixels in a row are the hull of what each piece covers there.
// The rectangle's short sides are diameters of the discs, so of the rectangle
// only the two long sides (the discs' common tangents) can widen a row, and
// only in the rows they span; a flat tangent never does, its ends being the
// discs' own top or bottom points. The tangents are interpolated from their
// ends, which keeps them accurate however flat they are.
//
// The span ends of the rows are worked out in doubles, four rows at a time
// where the processor can and the numbers allow, else one by one; an end
// lying within the rounding error of a pixel centre is then settled by the
// exact test before the span is filled.
void LineRasterizer::StrokeThick(double x0, double y0, double x1, double y1)
{
    const double r = fRadius;
    const double top = std::max(std::min(y0, y1) - r, double(fArea.top));
    const double bottom = std::min(std::max(y0, y1) + r, double(fArea.bottom));
    if (top > bottom)
        return;
    if (std::min(x0, x1) - r > fArea.right || std::max(x0, x1) + r < fArea.left)
        return;
    const int64_t firstRow = CeilToInt(top);
    const int64_t lastRow = FloorToInt(bottom);
    if (firstRow > lastRow)
        return;
    const size_t rows = static_cast<size_t>(lastRow - firstRow + 1);
    Capsule c;
    c.x0 = x0, c.y0 = y0, c.x1 = x1, c.y1 = y1;
    c.dx = x1 - x0, c.dy = y1 - y0;
    c.length2 = c.dx * c.dx + c.dy * c.dy;
    if (fVectorRoad && std::fabs(x0) < kVectorReach && std::fabs(y0) < kVectorReach
        && std::fabs(c.dx) < kVectorLength && std::fabs(c.dy) < kVectorLength) {
        if (fWideVectorRoad) {
            SpansInWideVector(c, firstRow, rows);
        } else {
            SpansInVector(c, firstRow, rows);
        }
    } else {
        SpansInDouble(c, firstRow, rows);
    }
}

// Fills the span left..right of a row, first letting the exact test settle
// ends that `near` says may be one pixel off.
inline void LineRasterizer::FillRow(const Capsule& c, int32_t row, int32_t left, int32_t right, bool near)
{
    if (near) {
        const double j = row;
        if (Covers(c, left - 1.0, j)) {
            --left;
        } else if (!Covers(c, left, j)) {
            ++left;
        }
        if (Covers(c, right + 1.0, j)) {
            ++right;
        } else if (!Covers(c, right, j)) {
            --right;
        }
    }
    left = std::max(left, fArea.left);
    right = std::min(right, fArea.right);
    if (left <= right)
        Put(row, left, static_cast<size_t>(right - left + 1));
}

inline void LineRasterizer::Put(int32_t row, int32_t left, size_t count)
{
    if (fCoverage != nullptr)
        fCoverage->Span(row, left, left + static_cast<int32_t>(count) - 1);
    if (fPixels)
        FillSpan(fTarget.Row(row) + left, count, fColor);
}

inline void LineRasterizer::Put(int32_t x, int32_t y)
{
    if (fCoverage != nullptr)
        fCoverage->Point(x, y);
    if (fPixels)
        fTarget.Row(y)[x] = fColor;
}

LineRasterizer::Tangents LineRasterizer::TangentsOf(
    const Capsule& c, double x0, double y0, double x1, double y1) const
{
    Tangents t;
    if (c.length2 > 0 && c.dy != 0) {
        const double scale = fRadius / std::sqrt(c.length2);
        const double nx = -c.dy * scale, ny = c.dx * scale;
        t.slope = c.dx / c.dy;
        for (int e = 0; e < 2; ++e) {
            const double sx = e == 0 ? nx : -nx, sy = e == 0 ? ny : -ny;
            const bool down = c.dy > 0;
            t.top[e] = (down ? y0 : y1) + sy;
            t.bottom[e] = (down ? y1 : y0) + sy;
            t.x[e] = (down ? x0 : x1) + sx;
        }
    }
    return t;
}

// The lanes' rows from `row` on, their ends shifted by `offset`, each settled
// by the exact test where its bit of `nearMask` is set.
inline void LineRasterizer::FillLanes(const Capsule& c, int64_t row, size_t lanes, const int32_t* left,
    const int32_t* right, int32_t offset, unsigned nearMask)
{
    for (size_t lane = 0; lane < lanes; ++lane) {
        FillRow(c, static_cast<int32_t>(row + int64_t(lane)), left[lane] + offset, right[lane] + offset,
            (nearMask >> lane) & 1);
    }
}

// Several rows at a time in double precision, with the vector instructions of
// the processor, in coordinates relative to the whole pixel at or before the
// segment's start. The arithmetic is that of SpansInDouble, so span ends are
// settled by the same nearness test; a piece that misses a row yields NaN
// there (the root of a negative number, or NaN put in its place), and the
// vector min and max return their second operand when the first is NaN, so
// missing pieces drop out without branches. The two roads below are the same
// steps in four lanes (AVX) and in eight (AVX-512, whose square roots take no
// longer for eight lanes than AVX's for four).
__attribute__((target("avx"))) void LineRasterizer::SpansInVector(
    const Capsule& c, int64_t firstRow, size_t rows)
{
    const int64_t baseX = FloorToInt(c.x0), baseY = FloorToInt(c.y0);
    const double ax = c.x0 - double(baseX), ay = c.y0 - double(baseY);
    const double bx = c.x1 - double(baseX), by = c.y1 - double(baseY);
    const Tangents t = TangentsOf(c, ax, ay, bx, by);

    const __m256d x0 = _mm256_set1_pd(ax), y0 = _mm256_set1_pd(ay), x1 = _mm256_set1_pd(bx),
                  y1 = _mm256_set1_pd(by);
    const __m256d radius2 = _mm256_set1_pd(fRadius2);
    const __m256d inf = _mm256_set1_pd(HUGE_VAL), minusInf = _mm256_set1_pd(-HUGE_VAL);
    // Clamping to half-integers beyond the area keeps far or missing ends
    // finite and away from pixel centres.
    const __m256d clampLow = _mm256_set1_pd(double(fArea.left - baseX) - 2.5);
    const __m256d clampHigh = _mm256_set1_pd(double(fArea.right - baseX) + 2.5);
    const __m256d nearLow = _mm256_set1_pd(kNearCentre), nearHigh = _mm256_set1_pd(1 - kNearCentre);
    const __m256d edgeSlope = _mm256_set1_pd(t.slope);
    const __m256d edgeTop[2] = {_mm256_set1_pd(t.top[0]), _mm256_set1_pd(t.top[1])};
    const __m256d edgeBottom[2] = {_mm256_set1_pd(t.bottom[0]), _mm256_set1_pd(t.bottom[1])};
    const __m256d edgeX[2] = {_mm256_set1_pd(t.x[0]), _mm256_set1_pd(t.x[1])};

    __m256d j = _mm256_add_pd(_mm256_set1_pd(double(firstRow - baseY)), _mm256_set_pd(3, 2, 1, 0));
    for (size_t k = 0; k < rows; k += 4, j = _mm256_add_pd(j, _mm256_set1_pd(4))) {
        const __m256d d0 = _mm256_sub_pd(j, y0), d1 = _mm256_sub_pd(j, y1);
        const __m256d h0 = _mm256_sqrt_pd(_mm256_sub_pd(radius2, _mm256_mul_pd(d0, d0)));
        const __m256d h1 = _mm256_sqrt_pd(_mm256_sub_pd(radius2, _mm256_mul_pd(d1, d1)));
        __m256d low = _mm256_min_pd(_mm256_sub_pd(x0, h0), inf);
        __m256d high = _mm256_max_pd(_mm256_add_pd(x0, h0), minusInf);
        low = _mm256_min_pd(_mm256_sub_pd(x1, h1), low);
        high = _mm256_max_pd(_mm256_add_pd(x1, h1), high);
        for (int e = 0; e < 2; ++e) {
            const __m256d outside = _mm256_or_pd(
                _mm256_cmp_pd(j, edgeTop[e], _CMP_LT_OQ), _mm256_cmp_pd(j, edgeBottom[e], _CMP_GT_OQ));
            const __m256d x = _mm256_or_pd(
                _mm256_add_pd(edgeX[e], _mm256_mul_pd(_mm256_sub_pd(j, edgeTop[e]), edgeSlope)), outside);
            low = _mm256_min_pd(x, low);
            high = _mm256_max_pd(x, high);
        }
        low = _mm256_min_pd(_mm256_max_pd(low, clampLow), clampHigh);
        high = _mm256_min_pd(_mm256_max_pd(high, clampLow), clampHigh);
        const __m256d ceilLow = _mm256_ceil_pd(low), floorHigh = _mm256_floor_pd(high);
        const __m256d gapLeft = _mm256_sub_pd(ceilLow, low), gapRight = _mm256_sub_pd(high, floorHigh);
        const __m256d nearEnd = _mm256_or_pd(_mm256_or_pd(_mm256_cmp_pd(gapLeft, nearLow, _CMP_LT_OQ),
                                                 _mm256_cmp_pd(gapLeft, nearHigh, _CMP_GT_OQ)),
            _mm256_or_pd(
                _mm256_cmp_pd(gapRight, nearLow, _CMP_LT_OQ), _mm256_cmp_pd(gapRight, nearHigh, _CMP_GT_OQ)));
        alignas(16) int32_t left[4], right[4];
        _mm_store_si128(reinterpret_cast<__m128i*>(left), _mm256_cvttpd_epi32(ceilLow));
        _mm_store_si128(reinterpret_cast<__m128i*>(right), _mm256_cvttpd_epi32(floorHigh));
        FillLanes(c, firstRow + int64_t(k), std::min<size_t>(4, rows - k), left, right, int32_t(baseX),
            unsigned(_mm256_movemask_pd(nearEnd)));
    }
}

// GCC 12 takes the unused merge operand of its AVX-512 intrinsics for an
// uninitialised value.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
__attribute__((target("avx512f,avx512bw,avx512vl,avx2"))) void LineRasterizer::SpansInWideVector(
    const Capsule& c, int64_t firstRow, size_t rows)
{
    const int64_t baseX = FloorToInt(c.x0), baseY = FloorToInt(c.y0);
    const double ax = c.x0 - double(baseX), ay = c.y0 - double(baseY);
    const double bx = c.x1 - double(baseX), by = c.y1 - double(baseY);
    const Tangents t = TangentsOf(c, ax, ay, bx, by);

    const __m512d x0 = _mm512_set1_pd(ax), y0 = _mm512_set1_pd(ay), x1 = _mm512_set1_pd(bx),
                  y1 = _mm512_set1_pd(by);
    const __m512d radius2 = _mm512_set1_pd(fRadius2);
    const __m512d inf = _mm512_set1_pd(HUGE_VAL), minusInf = _mm512_set1_pd(-HUGE_VAL);
    const __m512d nan = _mm512_set1_pd(NAN);
    const __m512d clampLow = _mm512_set1_pd(double(fArea.left - baseX) - 2.5);
    const __m512d clampHigh = _mm512_set1_pd(double(fArea.right - baseX) + 2.5);
    const __m512d nearLow = _mm512_set1_pd(kNearCentre), nearHigh = _mm512_set1_pd(1 - kNearCentre);
    const __m512d edgeSlope = _mm512_set1_pd(t.slope);
    const __m512d edgeTop[2] = {_mm512_set1_pd(t.top[0]), _mm512_set1_pd(t.top[1])};
    const __m512d edgeBottom[2] = {_mm512_set1_pd(t.bottom[0]), _mm512_set1_pd(t.bottom[1])};
    const __m512d edgeX[2] = {_mm512_set1_pd(t.x[0]), _mm512_set1_pd(t.x[1])};
    const __m256i offset = _mm256_set1_epi32(static_cast<int32_t>(baseX));
    const __m256i areaLeft = _mm256_set1_epi32(fArea.left), areaRight = _mm256_set1_epi32(fArea.right);
    const __m512i color = _mm512_set1_epi32(static_cast<int32_t>(fColor));
    const __m256i laneNumbers = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    constexpr int kCeil = _MM_FROUND_TO_POS_INF | _MM_FROUND_NO_EXC;
    constexpr int kFloor = _MM_FROUND_TO_NEG_INF | _MM_FROUND_NO_EXC;

    __m512d j
        = _mm512_add_pd(_mm512_set1_pd(double(firstRow - baseY)), _mm512_set_pd(7, 6, 5, 4, 3, 2, 1, 0));
    for (size_t k = 0; k < rows; k += 8, j = _mm512_add_pd(j, _mm512_set1_pd(8))) {
        const __m512d d0 = _mm512_sub_pd(j, y0), d1 = _mm512_sub_pd(j, y1);
        const __m512d h0 = _mm512_sqrt_pd(_mm512_sub_pd(radius2, _mm512_mul_pd(d0, d0)));
        const __m512d h1 = _mm512_sqrt_pd(_mm512_sub_pd(radius2, _mm512_mul_pd(d1, d1)));
        __m512d low = _mm512_min_pd(_mm512_sub_pd(x0, h0), inf);
        __m512d high = _mm512_max_pd(_mm512_add_pd(x0, h0), minusInf);
        low = _mm512_min_pd(_mm512_sub_pd(x1, h1), low);
        high = _mm512_max_pd(_mm512_add_pd(x1, h1), high);
        for (int e = 0; e < 2; ++e) {
            const __mmask8 outside = _mm512_cmp_pd_mask(j, edgeTop[e], _CMP_LT_OQ)
                | _mm512_cmp_pd_mask(j, edgeBottom[e], _CMP_GT_OQ);
            const __m512d x = _mm512_mask_blend_pd(outside,
                _mm512_add_pd(edgeX[e], _mm512_mul_pd(_mm512_sub_pd(j, edgeTop[e]), edgeSlope)), nan);
            low = _mm512_min_pd(x, low);
            high = _mm512_max_pd(x, high);
        }
        low = _mm512_min_pd(_mm512_max_pd(low, clampLow), clampHigh);
        high = _mm512_min_pd(_mm512_max_pd(high, clampLow), clampHigh);
        const __m512d ceilLow = _mm512_roundscale_pd(low, kCeil),
                      floorHigh = _mm512_roundscale_pd(high, kFloor);
        const __m512d gapLeft = _mm512_sub_pd(ceilLow, low), gapRight = _mm512_sub_pd(high, floorHigh);
        const __mmask8 nearEnd = _mm512_cmp_pd_mask(gapLeft, nearLow, _CMP_LT_OQ)
            | _mm512_cmp_pd_mask(gapLeft, nearHigh, _CMP_GT_OQ)
            | _mm512_cmp_pd_mask(gapRight, nearLow, _CMP_LT_OQ)
            | _mm512_cmp_pd_mask(gapRight, nearHigh, _CMP_GT_OQ);
        const size_t lanes = std::min<size_t>(8, rows - k);
        const int64_t row = firstRow + int64_t(k);
        alignas(32) int32_t left[8], right[8];
        if (nearEnd != 0) { // rare: settle the ends one row at a time
            _mm256_store_si256(reinterpret_cast<__m256i*>(left), _mm512_cvttpd_epi32(ceilLow));
            _mm256_store_si256(reinterpret_cast<__m256i*>(right), _mm512_cvttpd_epi32(floorHigh));
            FillLanes(c, row, lanes, left, right, int32_t(baseX), nearEnd);
            continue;
        }
        // Cut to the area and filled with one masked store a row, up to 16 pixels.
        const __m256i from
            = _mm256_max_epi32(_mm256_add_epi32(_mm512_cvttpd_epi32(ceilLow), offset), areaLeft);
        const __m256i to
            = _mm256_min_epi32(_mm256_add_epi32(_mm512_cvttpd_epi32(floorHigh), offset), areaRight);
        const __m256i spans = _mm256_sub_epi32(to, from);
        const __m256i rowsHere = _mm256_cmpgt_epi32(_mm256_set1_epi32(int32_t(lanes)), laneNumbers);
        if (_mm256_testz_si256(_mm256_cmpgt_epi32(spans, _mm256_set1_epi32(15)), rowsHere)) {
            // Every row's span has at most 16 pixels: its mask and its place in the coverage
            // and the target are worked out for all rows at once, and each row is one store
            // (with an empty mask where the row misses the segment or lies past the last).
            alignas(32) uint32_t masks[8];
            alignas(32) int32_t places[8];
            const __m256i filled = _mm256_and_si256(
                _mm256_and_si256(rowsHere, _mm256_cmpgt_epi32(spans, _mm256_set1_epi32(-1))),
                _mm256_sub_epi32(_mm256_sllv_epi32(_mm256_set1_epi32(2), spans), _mm256_set1_epi32(1)));
            _mm256_store_si256(reinterpret_cast<__m256i*>(masks), filled);
            if (fCoverage != nullptr) {
                uint8_t* const start = fCoverage->At(fArea.left, int32_t(row));
                _mm256_store_si256(reinterpret_cast<__m256i*>(places),
                    _mm256_add_epi32(
                        _mm256_mullo_epi32(laneNumbers, _mm256_set1_epi32(int32_t(fCoverage->stride))),
                        _mm256_sub_epi32(from, areaLeft)));
                for (size_t lane = 0; lane < lanes; ++lane)
                    _mm_mask_storeu_epi8(start + places[lane], __mmask16(masks[lane]), _mm_set1_epi8(1));
                _mm_mask_storeu_epi8(fCoverage->marked + (row - fCoverage->area.top),
                    __mmask16((1u << lanes) - 1), _mm_set1_epi8(1));
            }
            if (fPixels) {
                uint8_t* const start = reinterpret_cast<uint8_t*>(fTarget.Row(int32_t(row)));
                _mm256_store_si256(reinterpret_cast<__m256i*>(places),
                    _mm256_add_epi32(_mm256_mullo_epi32(laneNumbers, _mm256_set1_epi32(fTarget.stride)),
                        _mm256_slli_epi32(from, 2)));
                for (size_t lane = 0; lane < lanes; ++lane)
                    _mm512_mask_storeu_epi32(start + places[lane], __mmask16(masks[lane]), color);
            }
            continue;
        }
        _mm256_store_si256(reinterpret_cast<__m256i*>(left), from);
        _mm256_store_si256(reinterpret_cast<__m256i*>(right), spans);
        for (size_t lane = 0; lane < lanes; ++lane) {
            const int32_t y = static_cast<int32_t>(row + int64_t(lane));
            const int32_t x = left[lane], last = right[lane];
            if (last < 0)
                continue;
            if (fCoverage != nullptr) {
                if (last < 16) {
                    _mm_mask_storeu_epi8(fCoverage->At(x, y), __mmask16((2u << last) - 1), _mm_set1_epi8(1));
                    fCoverage->Row(y);
                } else {
                    fCoverage->Span(y, x, x + last);
                }
            }
            if (!fPixels)
                continue;
            if (last < 16) {
                _mm512_mask_storeu_epi32(fTarget.Row(y) + x, __mmask16((2u << last) - 1), color);
            } else {
                FillSpan(fTarget.Row(y) + x, size_t(last) + 1, fColor);
            }
        }
    }
}
#pragma GCC diagnostic pop

// One row at a time in doubles: wide pens, long segments, far coordinates.
void LineRasterizer::SpansInDouble(const Capsule& c, int64_t firstRow, size_t rows)
{
    const Tangents t = TangentsOf(c, c.x0, c.y0, c.x1, c.y1);
    const double* edgeTop = t.top;
    const double* edgeBottom = t.bottom;
    const double* edgeX = t.x;
    const double edgeSlope = t.slope;
    const double clampLow = fArea.left - 2.5, clampHigh = fArea.right + 2.5;
    for (size_t k = 0; k < rows; ++k) {
        const double j = double(firstRow + static_cast<int64_t>(k));
        double low = HUGE_VAL, high = -HUGE_VAL;
        const double d0 = j - c.y0, d1 = j - c.y1;
        const double q0 = fRadius2 - d0 * d0, q1 = fRadius2 - d1 * d1;
        if (q0 >= 0) {
            const double h = std::sqrt(q0);
            low = c.x0 - h;
            high = c.x0 + h;
        }
        if (q1 >= 0) {
            const double h = std::sqrt(q1);
            low = std::min(low, c.x1 - h);
            high = std::max(high, c.x1 + h);
        }
        for (int e = 0; e < 2; ++e) {
            if (j >= edgeTop[e] && j <= edgeBottom[e]) {
                const double x = edgeX[e] + (j - edgeTop[e]) * edgeSlope;
                low = std::min(low, x);
                high = std::max(high, x);
            }
        }
        low = std::clamp(low, clampLow, clampHigh);
        high = std::clamp(high, clampLow, clampHigh);
        const int64_t left = CeilToInt(low), right = FloorToInt(high);
        const double gapLeft = double(left) - low, gapRight = high - double(right);
        FillRow(c, static_cast<int32_t>(j), static_cast<int32_t>(left), static_cast<int32_t>(right),
            gapLeft < kNearCentre || gapLeft > 1 - kNearCentre || gapRight < kNearCentre
                || gapRight > 1 - kNearCentre);
    }
}

} // namespace raster
