#include "ScaleFilter.h"

#include <emmintrin.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "PixelBlend.h"

namespace raster {

namespace {

    // floor((2i + 1) * sourceLength / (2 * destLength)): the source pixel under
    // the centre of target pixel i, exactly.
    int32_t NearestIndex(int64_t i, int64_t sourceLength, int64_t destLength)
    {
        const __int128 numerator = (__int128(2) * i + 1) * sourceLength;
        return static_cast<int32_t>(numerator / (__int128(2) * destLength));
    }

    // The filter of one axis: for each target index of the visible range, the
    // source pixels (relative to the source rectangle) it reads and their weights.
    struct AxisTaps
    {
        std::vector<int32_t> first; // first source index of each target index
        std::vector<int32_t> begin; // start of each target index's weights, plus an end
        std::vector<float> weights;
        int32_t lowest = 0; // the source indices the visible range reads
        int32_t highest = 0;

        AxisTaps(int64_t sourceLength, int64_t destLength, int64_t firstDest, int64_t lastDest)
        {
            // Positions are worked out as (i * sourceLength) / destLength rather than
            // through a rounded scale, so that simple ratios land exactly.
            const double source = double(sourceLength), dest = double(destLength);
            const double scale = source / dest;
            const size_t n = static_cast<size_t>(lastDest - firstDest + 1);
            first.reserve(n);
            begin.reserve(n + 1);
            for (int64_t i = firstDest; i <= lastDest; ++i) {
                begin.push_back(static_cast<int32_t>(weights.size()));
                if (sourceLength == destLength) {
                    first.push_back(static_cast<int32_t>(i));
                    weights.push_back(1);
                } else if (sourceLength > destLength) {
                    // Box: target pixel i covers source span [a, b); each source pixel j
                    // weighs the length of [j, j + 1) inside it.
                    const double a = double(i) * source / dest, b = double(i + 1) * source / dest;
                    const int64_t j0 = std::clamp<int64_t>(int64_t(std::floor(a)), 0, sourceLength - 1);
                    const int64_t j1 = std::clamp<int64_t>(int64_t(std::ceil(b)) - 1, j0, sourceLength - 1);
                    first.push_back(static_cast<int32_t>(j0));
                    for (int64_t j = j0; j <= j1; ++j) {
                        const double overlap = std::min(double(j + 1), b) - std::max(double(j), a);
                        weights.push_back(static_cast<float>(std::max(overlap, 0.0) / scale));
                    }
                } else {
                    // Nearest: a picture drawn larger shows its pixels as blocks, unsmoothed.
                    first.push_back(NearestIndex(i, sourceLength, destLength));
                    weights.push_back(1);
                }
            }
            begin.push_back(static_cast<int32_t>(weights.size()));
            lowest = first.front();
            highest = first.back() + (begin[n] - begin[n - 1]) - 1;
        }
    };

    // Vertical weights are summed in integers: each target row's weights become
    // 14-bit fixed point adding up to exactly kOne, so a uniform source stays
    // exactly uniform and a 1:1 row is copied exactly.
    constexpr int kWeightBits = 14;
    constexpr int kOne = 1 << kWeightBits;

    std::vector<int16_t> FixedWeights(const AxisTaps& taps)
    {
        std::vector<int16_t> fixed(taps.weights.size());
        for (size_t i = 0; i + 1 < taps.begin.size(); ++i) {
            int sum = 0;
            size_t largest = size_t(taps.begin[i]);
            for (size_t t = size_t(taps.begin[i]); t < size_t(taps.begin[i + 1]); ++t) {
                fixed[t] = static_cast<int16_t>(std::lround(taps.weights[t] * kOne));
                sum += fixed[t];
                if (fixed[t] > fixed[largest])
                    largest = t;
            }
            fixed[largest] = static_cast<int16_t>(fixed[largest] + (kOne - sum));
        }
        return fixed;
    }

    // sums[k] (four channels) = a[k] * weightA + b[k] * weightB when `start`,
    // else += it. The two rows' bytes are interleaved so that one multiply-add
    // per channel pair does both taps.
    void AccumulateRows(int32_t* sums, const uint32_t* a, const uint32_t* b, size_t count, int16_t weightA,
        int16_t weightB, bool start)
    {
        const __m128i zero = _mm_setzero_si128();
        const __m128i weights
            = _mm_set1_epi32(int32_t(uint16_t(weightA)) | int32_t(uint32_t(uint16_t(weightB)) << 16));
        auto add = [&](int32_t* at, __m128i pairs) {
            const __m128i term = _mm_madd_epi16(pairs, weights);
            __m128i* p = reinterpret_cast<__m128i*>(at);
            _mm_storeu_si128(p, start ? term : _mm_add_epi32(_mm_loadu_si128(p), term));
        };
        size_t i = 0;
        for (; i + 4 <= count; i += 4) {
            const __m128i pa = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + i));
            const __m128i pb = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + i));
            const __m128i low = _mm_unpacklo_epi8(pa, pb), high = _mm_unpackhi_epi8(pa, pb);
            add(sums + 4 * i, _mm_unpacklo_epi8(low, zero));
            add(sums + 4 * i + 4, _mm_unpackhi_epi8(low, zero));
            add(sums + 4 * i + 8, _mm_unpacklo_epi8(high, zero));
            add(sums + 4 * i + 12, _mm_unpackhi_epi8(high, zero));
        }
        for (; i < count; ++i) {
            const __m128i pa = _mm_cvtsi32_si128(static_cast<int>(a[i]));
            const __m128i pb = _mm_cvtsi32_si128(static_cast<int>(b[i]));
            add(sums + 4 * i, _mm_unpacklo_epi8(_mm_unpacklo_epi8(pa, pb), zero));
        }
    }

    inline uint32_t Pack(__m128 channels)
    {
        const __m128i v = _mm_cvttps_epi32(_mm_add_ps(channels, _mm_set1_ps(0.5f)));
        const __m128i words = _mm_packs_epi32(v, v);
        return static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(words, words)));
    }

} // namespace

void ScaleFilter::Filter(
    const Surface& source, const IntRect& from, const Surface& target, const IntRect& destRect, bool blend)
{
    const IntRect visible = destRect.Intersect(target.DrawableRect());
    if (!visible.IsValid())
        return;
    const AxisTaps columns(from.Width(), destRect.Width(), int64_t(visible.left) - destRect.left,
        int64_t(visible.right) - destRect.left);
    const AxisTaps rows(from.Height(), destRect.Height(), int64_t(visible.top) - destRect.top,
        int64_t(visible.bottom) - destRect.top);

    // Rows first: the source rows of one target row are summed over the
    // columns the visible part reads, two rows at a time, then each target
    // pixel sums its columns.
    const std::vector<int16_t> rowWeights = FixedWeights(rows);
    const size_t span = static_cast<size_t>(columns.highest - columns.lowest + 1);
    std::vector<int32_t> sums(span * 4);
    const int32_t sourceLeft = from.left + columns.lowest;
    const size_t width = columns.first.size();
    const __m128 unit = _mm_set1_ps(1.0f / kOne);
    for (size_t r = 0; r < rows.first.size(); ++r) {
        const int32_t tapBegin = rows.begin[r], tapEnd = rows.begin[r + 1];
        for (int32_t t = tapBegin; t < tapEnd; t += 2) {
            const uint32_t* a = source.Row(from.top + rows.first[r] + (t - tapBegin)) + sourceLeft;
            const bool pair = t + 1 < tapEnd;
            AccumulateRows(sums.data(), a, pair ? a + source.stride / 4 : a, span, rowWeights[t],
                pair ? rowWeights[t + 1] : 0, t == tapBegin);
        }
        uint32_t* out = target.Row(visible.top + static_cast<int32_t>(r)) + visible.left;
        for (size_t c = 0; c < width; ++c) {
            const int32_t begin = columns.begin[c], end = columns.begin[c + 1];
            const int32_t* s = sums.data() + 4 * size_t(columns.first[c] - columns.lowest);
            auto load = [](const int32_t* at) {
                return _mm_cvtepi32_ps(_mm_loadu_si128(reinterpret_cast<const __m128i*>(at)));
            };
            __m128 total = _mm_mul_ps(load(s), _mm_set1_ps(columns.weights[begin]));
            for (int32_t t = begin + 1; t < end; ++t) {
                s += 4;
                total = _mm_add_ps(total, _mm_mul_ps(load(s), _mm_set1_ps(columns.weights[t])));
            }
            const uint32_t pixel = Pack(_mm_mul_ps(total, unit));
            out[c] = blend ? BlendPixel(out[c], pixel, pixel >> 24) : pixel;
        }
    }
}

void ScaleFilter::Nearest(const Surface& source, const IntRect& from, const Surface& target,
    const IntRect& destRect, uint32_t transparent)
{
    const IntRect visible = destRect.Intersect(target.DrawableRect());
    if (!visible.IsValid())
        return;
    const int64_t sourceWidth = from.Width(), sourceHeight = from.Height();
    const int64_t destWidth = destRect.Width(), destHeight = destRect.Height();
    std::vector<int32_t> columns(static_cast<size_t>(visible.Width()));
    for (size_t c = 0; c < columns.size(); ++c) {
        columns[c] = from.left
            + NearestIndex(int64_t(visible.left) - destRect.left + int64_t(c), sourceWidth, destWidth);
    }
    for (int32_t y = visible.top; y <= visible.bottom; ++y) {
        const uint32_t* in
            = source.Row(from.top + NearestIndex(int64_t(y) - destRect.top, sourceHeight, destHeight));
        uint32_t* out = target.Row(y) + visible.left;
        for (size_t c = 0; c < columns.size(); ++c) {
            const uint32_t v = in[columns[c]];
            if (v != transparent)
                out[c] = v;
        }
    }
}

} // namespace raster
