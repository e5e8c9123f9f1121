#include "Painter.h"

#include <emmintrin.h>
#include <immintrin.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>
#include <new>
#include <optional>
#include <vector>

#include "Coverage.h"
#include "LineRasterizer.h"
#include "PixelBlend.h"
#include "ScaleFilter.h"
#include "SpanFill.h"

namespace raster {

namespace {

    // Sixteen pixels at a time: blocks that are wholly transparent (most of a
    // curve layer) are skipped without touching the destination; the others are
    // merged without branching on their content.
    void OverRow(uint32_t* dest, const uint32_t* source, size_t count, uint32_t transparent)
    {
        const __m128i key = _mm_set1_epi32(static_cast<int>(transparent));
        auto load = [](const uint32_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); };
        auto merge = [](uint32_t* d, __m128i s, __m128i skip) {
            const __m128i old = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(d),
                _mm_or_si128(_mm_and_si128(skip, old), _mm_andnot_si128(skip, s)));
        };
        size_t i = 0;
        for (; i + 16 <= count; i += 16) {
            const __m128i s0 = load(source + i), s1 = load(source + i + 4);
            const __m128i s2 = load(source + i + 8), s3 = load(source + i + 12);
            const __m128i k0 = _mm_cmpeq_epi32(s0, key), k1 = _mm_cmpeq_epi32(s1, key);
            const __m128i k2 = _mm_cmpeq_epi32(s2, key), k3 = _mm_cmpeq_epi32(s3, key);
            const __m128i all = _mm_and_si128(_mm_and_si128(k0, k1), _mm_and_si128(k2, k3));
            if (_mm_movemask_epi8(all) == 0xFFFF)
                continue;
            merge(dest + i, s0, k0);
            merge(dest + i + 4, s1, k1);
            merge(dest + i + 8, s2, k2);
            merge(dest + i + 12, s3, k3);
        }
        for (; i + 4 <= count; i += 4) {
            const __m128i s = load(source + i);
            merge(dest + i, s, _mm_cmpeq_epi32(s, key));
        }
        for (; i < count; ++i) {
            if (source[i] != transparent)
                dest[i] = source[i];
        }
    }

    // Two pixels at a time in 16-bit lanes, with the same exact rounding as
    // BlendPixel.
    void BlendRow(uint32_t* dest, const uint32_t* source, size_t count)
    {
        const __m128i zero = _mm_setzero_si128();
        const __m128i full = _mm_set1_epi16(255);
        const __m128i half = _mm_set1_epi16(128);
        const __m128i alphaLanes = _mm_set_epi16(255, 0, 0, 0, 255, 0, 0, 0);
        size_t i = 0;
        for (; i + 2 <= count; i += 2) {
            const __m128i s
                = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(source + i)), zero);
            const __m128i d
                = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(dest + i)), zero);
            const __m128i a = _mm_shufflehi_epi16(_mm_shufflelo_epi16(s, 0xFF), 0xFF);
            // The alpha lane mixes 255 instead of the source alpha (source over).
            const __m128i colour = _mm_or_si128(s, alphaLanes);
            __m128i x = _mm_add_epi16(_mm_mullo_epi16(colour, a), _mm_mullo_epi16(d, _mm_sub_epi16(full, a)));
            x = _mm_add_epi16(x, half);
            x = _mm_srli_epi16(_mm_add_epi16(x, _mm_srli_epi16(x, 8)), 8);
            _mm_storel_epi64(reinterpret_cast<__m128i*>(dest + i), _mm_packus_epi16(x, zero));
        }
        for (; i < count; ++i)
            dest[i] = BlendPixel(dest[i], source[i], source[i] >> 24);
    }

    // Runs rows(first, last) over rows top..bottom, each `width` pixels long:
    // with a pool and enough pixels, in equal bands of rows at once on its
    // threads (the rows being independent, the pixels are the same), else at
    // once on this one.
    //
    // Each thread gets four bands on average: a thread held up (by the host, or
    // by memory another core is reading) then holds up nobody for long. Side by
    // side on 20 layers, one band per thread was a quarter slower, and eight a
    // little slower than four.
    constexpr int kRowPiecesPerBand = 4;

    template<typename Rows>
    void ShareRows(BandPool* bands, int64_t top, int64_t bottom, size_t width, const Rows& rows)
    {
        struct Banded
        {
            const Rows& rows;
            int64_t top, height;
            int pieces;

            static void Run(void* context, int piece)
            {
                const Banded& b = *static_cast<const Banded*>(context);
                b.rows(b.top + b.height * piece / b.pieces, b.top + b.height * (piece + 1) / b.pieces - 1);
            }
        };
        const int64_t height = bottom - top + 1;
        if (bands != nullptr && bands->Bands() > 1
            && width * static_cast<size_t>(height) >= Painter::kBandedPixelsFrom) {
            Banded banded {rows, top, height,
                static_cast<int>(std::min<int64_t>(kRowPiecesPerBand * bands->Bands(), height))};
            if (bands->TryRun(&Banded::Run, &banded, banded.pieces))
                return;
        }
        rows(top, bottom);
    }

    // Eight bytes of a coverage as one word, whose set bits are those of the covered pixels'.
    inline uint64_t EightBytes(const uint8_t* bytes)
    {
        uint64_t word;
        std::memcpy(&word, bytes, sizeof word);
        return word;
    }

    // A stroke shared out among the threads of a pool. Its segments are cut into
    // as many runs, in order, as the pool has threads (at most kMaxBackwardRuns for
    // one stroked backwards); each run is stroked into a
    // coverage of its own (and, with a colour per segment, a picture of its own),
    // and then the rows are shared out to lay the runs over the target: a pixel
    // takes the colour of the last run that covers it, from that run's picture.
    // Within a run the segments are stroked in order, so a pixel ends in the
    // colour of the last segment that covers it, as when they are stroked one by
    // one. In one colour no picture is needed: a covered pixel takes the colour;
    // thin lines in one colour, though, are put in pictures (see _LayThinRow).
    //
    // The coverages and pictures are kept from one stroke to the next, the
    // coverages all clear between strokes (laying a run over the target clears
    // its bytes), for one stroke at a time. Each run notes the rows it marks, a
    // byte a row set with each row's marks, and only those rows are laid, from the
    // runs that marked them: where most segments are passed over (see
    // LineRasterizer), reading every run's every row was a sixth of the stroke.
    class SplitStroke
    {
    public:
        static constexpr int kMaxRuns = BandPool::kMaxBands;

        // The scratch of the process, or null while another thread's stroke has it.
        // Never destroyed: a thread still stroking while the process exits must not
        // find it gone.
        static SplitStroke* TryTake()
        {
            static SplitStroke* const scratch = new SplitStroke;
            return scratch->fBusy.try_lock() ? scratch : nullptr;
        }
        void Release() { fBusy.unlock(); }

        // Strokes the segments into the target through the pool, with a colour per segment
        // `backwards` where the caller has found them many enough for a map: true, or false
        // with nothing drawn when the pool is busy or memory short.
        bool Stroke(const Surface& target, const IntRect& area, const float* coordinates,
            const uint32_t* colors, uint32_t color, size_t count, float penSize, const ColourMap* done,
            bool backwards, BandPool& bands, const std::function<void()>& meanwhile)
        {
            fTarget = target;
            fDone = done;
            fBackwards = backwards;
            fArea = area;
            fCoordinates = coordinates;
            fColors = colors;
            fColor = color;
            fCount = count;
            fPenSize = penSize;
            fThin = !(penSize > 1.0f) && colors == nullptr;
            fRuns = std::min(bands.Bands(), backwards ? kMaxBackwardRuns : fThin ? kMaxThinRuns : kMaxRuns);
            // Short of memory for the runs' coverages and pictures (with a colour per segment
            // stroked backwards, two pictures the target's size a run), the caller strokes the
            // batch itself, which needs none.
            try {
                _Prepare();
            } catch (const std::bad_alloc&) {
                return false;
            }
            if (!bands.TryStart(&SplitStroke::_StrokeRun, this, fRuns))
                return false;
            if (meanwhile)
                meanwhile();
            bands.Finish();
            fPieces = int(std::min<int64_t>(fRuns * kLayPiecesPerRun, fArea.Height()));
            // The pool may have been taken meanwhile; then the rows are laid here.
            if (!bands.TryRun(&SplitStroke::_LayRows, this, fPieces)) {
                for (int piece = 0; piece < fPieces; ++piece)
                    _LayRows(this, piece);
            }
            return true;
        }

    private:
        // Pieces of rows a run's thread lays over the target, on average.
        static constexpr int kLayPiecesPerRun = 2;

        // Segments in a block of a run stroked backwards: about a turn of the longest curve.
        static constexpr size_t kBlock = 512;
        // Segments after a run whose pixels it takes as covered later: two turns.
        static constexpr size_t kSeedSegments = 1024;
        // A run stroked backwards passes over what its own later segments cover, so that
        // shorter runs stroke more of their segments. In the random pen's batches of 524,288
        // segments, the longest curve's random pen at pen 10 took 1.65 times the floor's
        // processor time in four runs against 1.8-1.9 in three or six and 2.0 in eight, and
        // 0.31-0.34 of the floor's wall time, as in six or eight, against 0.39 in three and 0.47
        // in two (medians of six alternating runs): the drawing then waits on its points.
        static constexpr int kMaxBackwardRuns = 4;
        // Thin lines in one colour are stroked in fewer runs too: on one thread the longest
        // curve's took longer than its points took to make. In six runs the pen-1 drawing took
        // 0.17 times the floor's wall time against 0.19 in three and 0.22 in eleven, and pen 2
        // 0.19-0.20, for 0.92-0.94 times the floor's processor time in six or three (medians
        // of four alternating runs).
        static constexpr int kMaxThinRuns = 6;
        static constexpr int32_t kWord = 8;

        // Where a stroked segment of a block may have put a pixel that no later block covers:
        // the rows of `box` whose bits are set in `rows`, from its top, or all of them.
        struct Window
        {
            IntRect box;
            uint32_t rows; // 0 for all
        };

        // What a run stroked backwards keeps beside its picture and coverage.
        struct Blocks
        {
            ColourMap later; // the pixels the run's later blocks cover
            std::vector<uint32_t> pixels;
            Surface picture; // the block's own, over pixels
            std::vector<Window> windows;
        };

        void _Prepare()
        {
            const size_t stride = Coverage::StrideFor(fArea);
            const size_t bytes = stride * size_t(fArea.Height());
            if (fBytes.size() < bytes * kMaxRuns || fStride != stride) {
                fBytes.assign(bytes * kMaxRuns, 0);
                fStride = stride;
            }
            const size_t rows = size_t(fArea.Height());
            if (fMarked.size() < rows * kMaxRuns)
                fMarked.assign(rows * kMaxRuns, 0);
            const size_t pixels = size_t(fTarget.width) * size_t(fTarget.height);
            if ((fColors != nullptr || fThin) && fPictures.size() < pixels * size_t(fRuns)) {
                fPictures.resize(pixels * size_t(fRuns));
                fPicturesClean.reset();
            }
            if (fThin && (!fPicturesClean || *fPicturesClean == fColor || fPicturesPixels != pixels)) {
                // The colour is never the clean one, so that every pixel a run puts shows.
                std::fill(fPictures.begin(), fPictures.end(), ~fColor);
                fPicturesClean = ~fColor;
                fPicturesPixels = pixels;
            } else if (!fThin && fColors != nullptr) {
                fPicturesClean.reset();
            }
            for (int run = 0; run < fRuns; ++run) {
                Coverage& coverage = fCoverage[run];
                coverage.bytes = fBytes.data() + bytes * size_t(run);
                coverage.stride = stride;
                coverage.area = fArea;
                coverage.marked = fMarked.data() + rows * size_t(run);
                if (fColors != nullptr || fThin) {
                    fPicture[run] = Surface::Wrap(fPictures.data() + pixels * size_t(run), fTarget.width,
                        fTarget.height, fTarget.width * 4);
                }
                if (fBackwards) {
                    Blocks& blocks = fBlocks[run];
                    if (blocks.pixels.size() < pixels)
                        blocks.pixels.resize(pixels);
                    blocks.picture = Surface::Wrap(
                        blocks.pixels.data(), fTarget.width, fTarget.height, fTarget.width * 4);
                }
            }
        }

        // With a colour per segment a pixel ends in the colour of the last segment that covers
        // it, and at pen 10 the later segments of a run cover 85% of the longest curve's
        // segments whole. So where a batch is long enough for a map (see StrokeLines), each run
        // is stroked from its last block of kBlock segments to its first. The segments of a
        // block are looked at against a map of the pixels that the run's later blocks cover;
        // those it covers whole are passed over, and the others are stroked in order into a
        // picture of the block's own, marking the run's coverage. Then the pixels the block has
        // marked that the map lacks are laid into the run's picture and added to the map: they
        // lie in the rows where the look found the map lacking a pixel of a segment. The run's
        // picture and coverage end as if all its segments had been stroked in order: a pixel
        // that a later block covers keeps that block's colour, and any other takes the block's
        // last segment that covers it, which was not passed over. The block's picture costs
        // another picture's memory for each run.
        void _StrokeBackwards(int run)
        {
            Blocks& blocks = fBlocks[run];
            blocks.later.Clear(fArea);
            const LineRasterizer look(blocks.picture, fArea, fPenSize, 0, nullptr, true, &blocks.later);
            LineRasterizer pen(blocks.picture, fArea, fPenSize, 0, &fCoverage[run], true);
            const size_t first = fCount * size_t(run) / size_t(fRuns);
            const size_t last = fCount * size_t(run + 1) / size_t(fRuns);
            const double reach = double(fPenSize) / 2 + 1;
            _SeedLater(blocks.later, last, std::min(fCount, last + kSeedSegments));
            LineRasterizer::Where where;
            for (size_t end = last; end > first;) {
                const size_t begin = end - std::min(kBlock, end - first);
                blocks.windows.clear();
                for (size_t at = begin; at < end; at += LineRasterizer::kLookLanes) {
                    const size_t here = std::min(LineRasterizer::kLookLanes, end - at);
                    for (uint32_t lanes = look.GlanceAt(fCoordinates + 4 * at, here, &where); lanes != 0;
                         lanes &= lanes - 1) {
                        const int lane = __builtin_ctz(lanes);
                        const size_t k = at + size_t(lane);
                        const float* ends = fCoordinates + 4 * k;
                        pen.Stroke(ends, fColors + k, 1);
                        if ((where.windowed >> lane & 1) != 0) {
                            const int32_t left = where.left[lane], top = where.top[lane];
                            blocks.windows.push_back({{left, top, left + LineRasterizer::kLookWindow - 1,
                                                          top + LineRasterizer::kLookWindow - 1},
                                where.rows[lane]});
                        } else {
                            blocks.windows.push_back({_Reach(ends, reach), 0});
                        }
                    }
                }
                for (const Window& window : blocks.windows)
                    _LayUnder(window, blocks, fCoverage[run], fPicture[run]);
                end = begin;
            }
        }

        // Maps as covered later, for a run stroked backwards, the pixels that the next segments
        // after the run certainly cover: those whose centres lie within the pen's radius, less
        // a hundredth of a pixel, of a segment's start, where its ends are finite. A later run
        // strokes those segments and is laid over this one, or a run later still covers the
        // pixels, so the run may leave them be. Without them the run's last block, with no later
        // block to look at, was stroked whole: on eleven threads that was more than half of
        // the longest curve's segments stroked at pen 10. A row's span is set as one word, so
        // pens wider than the look takes are left out; and a batch is mapped only where the
        // look has the processor's wide vectors.
        __attribute__((target("avx2,fma"))) void _SeedLater(ColourMap& later, size_t from, size_t to) const
        {
            const double radius = double(fPenSize) / 2 - 0.01;
            if (!(radius >= 1 && radius <= 12))
                return;
            const double radius2 = radius * radius;
            for (size_t k = from; k < to; ++k) {
                const float* ends = fCoordinates + 4 * k;
                if (!(std::isfinite(ends[0]) && std::isfinite(ends[1]) && std::isfinite(ends[2])
                        && std::isfinite(ends[3])))
                    continue;
                const double x0 = ends[0], y0 = ends[1];
                const double top = std::max(std::ceil(y0 - radius), double(fArea.top));
                const double bottom = std::min(std::floor(y0 + radius), double(fArea.bottom));
                for (double y = top; y <= bottom; ++y) {
                    const double half = std::sqrt(std::max(0.0, radius2 - (y - y0) * (y - y0)));
                    const double a = std::max(std::ceil(x0 - half), double(fArea.left));
                    const double b = std::min(std::floor(x0 + half), double(fArea.right));
                    if (a <= b)
                        later.AddSpan(int32_t(a), int32_t(b), int32_t(y));
                }
            }
        }

        // The pixels of the area within `reach` of the segment's ends' box: none where an end is
        // not finite, as the line engine puts no pixel of such a segment.
        IntRect _Reach(const float* ends, double reach) const
        {
            const double x0 = std::min(ends[0], ends[2]) - reach, x1 = std::max(ends[0], ends[2]) + reach;
            const double y0 = std::min(ends[1], ends[3]) - reach, y1 = std::max(ends[1], ends[3]) + reach;
            if (!(std::isfinite(x0) && std::isfinite(x1) && std::isfinite(y0) && std::isfinite(y1)))
                return IntRect {};
            auto clamp = [](double v) { return int32_t(std::clamp(v, -2e9, 2e9)); };
            return IntRect {
                clamp(std::floor(x0)), clamp(std::floor(y0)), clamp(std::ceil(x1)), clamp(std::ceil(y1))}
                .Intersect(fArea);
        }

        // Lays the pixels of the window's rows that the run's coverage has and the map lacks
        // into the run's picture, from the block's, and adds them to the map, eight at a time
        // from a multiple of eight in the area: the windows of successive segments overlap, and
        // words from each window's own left edge, reading across the last one's, took an eighth
        // more processor time. A word may so reach past the window, and the block's other new
        // pixels there are laid with these; it stays within the row's bytes, a multiple of
        // eight, whose bytes past the area's last pixel are never marked.
        __attribute__((target("bmi2"))) void _LayUnder(
            const Window& window, Blocks& blocks, const Coverage& mine, const Surface& picture) const
        {
            const IntRect box = window.box.Intersect(fArea);
            if (!box.IsValid())
                return;
            const int32_t first = fArea.left + ((box.left - fArea.left) & ~(kWord - 1));
            for (int32_t y = box.top; y <= box.bottom; ++y) {
                if (window.rows != 0 && (window.rows >> (y - window.box.top) & 1) == 0)
                    continue;
                const uint8_t* const covered = mine.At(fArea.left, y);
                const uint32_t* const from = blocks.picture.Row(y);
                uint32_t* const to = picture.Row(y);
                for (int32_t x = first; x <= box.right; x += kWord) {
                    const size_t at = size_t(x - fArea.left);
                    const uint64_t marked = EightBytes(covered + at);
                    if (marked == 0)
                        continue;
                    const uint64_t fresh = marked & ~_pdep_u64(blocks.later.Eight(x, y), 0x0101010101010101);
                    uint8_t bits = 0;
                    for (uint64_t left = fresh; left != 0; left &= left - 1) {
                        const int k = __builtin_ctzll(left) >> 3;
                        to[x + k] = from[x + k];
                        bits = uint8_t(bits | 1u << k);
                    }
                    if (bits != 0)
                        blocks.later.Add(x, y, bits);
                }
            }
        }

        static void _StrokeRun(void* context, int run)
        {
            SplitStroke& s = *static_cast<SplitStroke*>(context);
            if (s.fBackwards) {
                s._StrokeBackwards(run);
                return;
            }
            const size_t first = s.fCount * size_t(run) / size_t(s.fRuns);
            const size_t last = s.fCount * size_t(run + 1) / size_t(s.fRuns);
            if (s.fThin) {
                LineRasterizer(s.fPicture[run], s.fArea, s.fPenSize, s.fColor, nullptr, true)
                    .Stroke(s.fCoordinates + 4 * first, nullptr, last - first);
                return;
            }
            const bool coloured = s.fColors != nullptr;
            LineRasterizer(coloured ? s.fPicture[run] : s.fTarget, s.fArea, s.fPenSize, s.fColor,
                &s.fCoverage[run], coloured, s.fDone)
                .Stroke(s.fCoordinates + 4 * first, coloured ? s.fColors + first : nullptr, last - first);
        }

        static void _LayRows(void* context, int piece)
        {
            const SplitStroke& s = *static_cast<const SplitStroke*>(context);
            const int64_t rows = s.fArea.Height();
            const int32_t top = s.fArea.top + int32_t(rows * piece / s.fPieces);
            const int32_t bottom = s.fArea.top + int32_t(rows * (piece + 1) / s.fPieces);
            for (int32_t y = top; y < bottom; ++y) {
                if (s.fThin)
                    s._LayThinRow(y);
                else
                    s._LayRow(y);
            }
        }

        // Thin lines in one colour are put in pictures of the runs' own, which the lines' pixels
        // are scattered to in groups of eight, as on a layer; a coverage takes them one at a
        // time, and three runs took three times the processor time of one. Every pixel of a
        // picture that is not the clean value is one a run put: it takes the colour, and the
        // picture is clean again.
        void _LayThinRow(int32_t y) const
        {
            uint32_t* const row = fTarget.Row(y);
            const uint32_t clean = *fPicturesClean;
            for (int run = 0; run < fRuns; ++run) {
                uint32_t* const picture = fPicture[run].Row(y);
                for (int32_t x = fArea.left; x <= fArea.right; ++x) {
                    if (picture[x] != clean) {
                        row[x] = fColor;
                        picture[x] = clean;
                    }
                }
            }
        }

        // The coverages are read eight pixels at a time, as words whose set bits are those
        // of the covered pixels' bytes.
        void _LayRow(int32_t y) const
        {
            uint32_t* const row = fTarget.Row(y);
            // Only the runs that marked the row, in order.
            uint8_t* runRows[kMaxRuns];
            const Surface* pictures[kMaxRuns];
            int runs = 0;
            for (int run = 0; run < fRuns; ++run) {
                uint8_t& marked = fCoverage[run].marked[y - fArea.top];
                if (marked == 0)
                    continue;
                marked = 0;
                runRows[runs] = fCoverage[run].At(fArea.left, y);
                pictures[runs++] = &fPicture[run];
            }
            if (runs == 0)
                return;
            for (size_t at = 0; at < fStride; at += 8) {
                uint64_t covered = 0;
                for (int run = 0; run < runs; ++run)
                    covered |= EightBytes(runRows[run] + at);
                if (covered == 0)
                    continue;
                const int32_t x0 = fArea.left + int32_t(at);
                if (fColors == nullptr) {
                    for (uint64_t left = covered; left != 0; left &= left - 1)
                        row[x0 + (__builtin_ctzll(left) >> 3)] = fColor;
                } else {
                    // The last run that covers a pixel gives its colour.
                    uint64_t left = covered;
                    for (int run = runs - 1; run >= 0 && left != 0; --run) {
                        uint64_t mine = EightBytes(runRows[run] + at) & left;
                        left &= ~mine;
                        const uint32_t* picture = pictures[run]->Row(y);
                        for (; mine != 0; mine &= mine - 1) {
                            const int32_t x = x0 + (__builtin_ctzll(mine) >> 3);
                            row[x] = picture[x];
                        }
                    }
                }
                for (int run = 0; run < runs; ++run)
                    std::memset(runRows[run] + at, 0, 8);
            }
        }

        std::mutex fBusy;
        bool fBackwards = false;
        Blocks fBlocks[kMaxRuns];
        std::vector<uint8_t> fBytes;
        std::vector<uint8_t> fMarked;
        size_t fStride = 0;
        std::vector<uint32_t> fPictures;
        // The value every pixel of the pictures has between thin strokes in one colour, once
        // they have been cleared to it, and how many pixels each picture has then.
        std::optional<uint32_t> fPicturesClean;
        size_t fPicturesPixels = 0;
        bool fThin = false; // thin lines in one colour, put in the pictures
        Coverage fCoverage[kMaxRuns];
        Surface fPicture[kMaxRuns];
        Surface fTarget;
        IntRect fArea;
        const float* fCoordinates = nullptr;
        const uint32_t* fColors = nullptr;
        const ColourMap* fDone = nullptr;
        uint32_t fColor = 0;
        size_t fCount = 0;
        float fPenSize = 1;
        int fRuns = 1;
        int fPieces = 0;
    };

    bool Overlaps(const Surface& a, const Surface& b)
    {
        if (a.height <= 0 || b.height <= 0)
            return false;
        const uint8_t* aEnd = a.bits + intptr_t(a.height - 1) * a.stride + intptr_t(a.width) * 4;
        const uint8_t* bEnd = b.bits + intptr_t(b.height - 1) * b.stride + intptr_t(b.width) * 4;
        return a.bits < bEnd && b.bits < aEnd;
    }

} // namespace

void Painter::FillRect(const IntRect& rect, uint32_t color, BandPool* bands) const
{
    const IntRect r = rect.Intersect(fTarget.DrawableRect());
    if (!r.IsValid())
        return;
    const size_t count = static_cast<size_t>(r.Width());
    ShareRows(bands, r.top, r.bottom, count, [&](int64_t first, int64_t last) {
        for (int64_t y = first; y <= last; ++y)
            FillSpan(fTarget.Row(static_cast<int32_t>(y)) + r.left, count, color);
    });
}

void Painter::StrokeLine(PointF from, PointF to, float penSize, uint32_t color) const
{
    const Segment segment {from, to};
    StrokeLines(&segment, 1, penSize, color);
}

static_assert(sizeof(Segment) == 4 * sizeof(float), "a segment is read as four floats");

void Painter::StrokeLines(const Segment* segments, size_t count, float penSize, uint32_t color,
    BandPool* bands, const std::function<void()>& meanwhile) const
{
    StrokeLines(&segments->from.x, nullptr, color, count, penSize, bands, meanwhile);
}

void Painter::StrokeLines(const Segment* segments, const uint32_t* colors, size_t count, float penSize,
    BandPool* bands, const std::function<void()>& meanwhile) const
{
    StrokeLines(&segments->from.x, colors, 0, count, penSize, bands, meanwhile);
}

void Painter::StrokeLines(const float* coordinates, const uint32_t* colors, uint32_t color, size_t count,
    float penSize, BandPool* bands, const std::function<void()>& meanwhile) const
{
    const IntRect area = fTarget.DrawableRect();
    // Thin lines are shared out only in one colour and in long batches, in at most
    // kMaxThinRuns runs: laying a run reads every pixel of the area, which costs as much as
    // stroking a short batch of them.
    const bool thick = penSize > 1.0f;
    const bool shared = thick || (colors == nullptr && count >= kThinBandedFrom);
    // A curve in one colour comes over its pixels again and again. Where a batch has at least a
    // segment for every kPixelsMappedPerSegment pixels of the area, the pixels that have the
    // colour are mapped first (a pass over the area, a bit a pixel), and the segments all of
    // whose pixels the map has are passed over. Such a batch with a colour per segment, shared
    // out, is stroked backwards by each thread, passing over the segments that its later ones
    // cover (see SplitStroke).
    ColourMap map;
    const ColourMap* done = nullptr;
    const bool mapped = count * kPixelsMappedPerSegment >= size_t(area.Width()) * size_t(area.Height())
        && PassesOverDone(penSize, area);
    if (colors == nullptr && mapped) {
        map.Make(fTarget, area, color);
        done = &map;
    }
    // A batch to stroke backwards takes that road with a pool of one band too: on one thread
    // the longest curve's random pen at pen 10 took 267-300 ms against 570-700 ms.
    const bool backwards = colors != nullptr && mapped;
    if (shared && area.IsValid() && count >= kBandedFrom && bands != nullptr
        && (bands->Bands() > 1 || backwards)) {
        if (SplitStroke* split = SplitStroke::TryTake()) {
            const bool stroked = split->Stroke(fTarget, area, coordinates, colors, color, count, penSize,
                done, backwards, *bands, meanwhile);
            split->Release();
            if (stroked)
                return;
        }
    }
    if (meanwhile)
        meanwhile();
    if (area.IsValid() && count > 0)
        LineRasterizer(fTarget, area, penSize, color, nullptr, true, done).Stroke(coordinates, colors, count);
}

void Painter::Blit(const Surface& source, const IntRect& sourceRect, int32_t x, int32_t y, BlitMode mode,
    uint32_t transparent, BandPool* bands) const
{
    // Work in target coordinates: the source rectangle moved to (x, y), cut to
    // the target's drawable area and to where the source has pixels.
    const int64_t shiftX = int64_t(x) - sourceRect.left;
    const int64_t shiftY = int64_t(y) - sourceRect.top;
    const IntRect from = sourceRect.Intersect(source.Bounds());
    if (!from.IsValid())
        return;
    const IntRect drawable = fTarget.DrawableRect();
    const int64_t left = std::max<int64_t>(from.left + shiftX, drawable.left);
    const int64_t top = std::max<int64_t>(from.top + shiftY, drawable.top);
    const int64_t right = std::min<int64_t>(from.right + shiftX, drawable.right);
    const int64_t bottom = std::min<int64_t>(from.bottom + shiftY, drawable.bottom);
    if (left > right || top > bottom)
        return;
    const size_t count = static_cast<size_t>(right - left + 1);
    const int32_t sourceLeft = static_cast<int32_t>(left - shiftX);

    // A source sharing memory with the target (scrolling) is read through a
    // copy, so that no row is overwritten before it is read.
    std::vector<uint32_t> copy;
    Surface input = source;
    int32_t inputTop = static_cast<int32_t>(top - shiftY);
    int32_t inputLeft = sourceLeft;
    if (Overlaps(source, fTarget)) {
        const int64_t rows = bottom - top + 1;
        copy.resize(count * static_cast<size_t>(rows));
        for (int64_t row = 0; row < rows; ++row) {
            std::memcpy(copy.data() + row * count,
                source.Row(static_cast<int32_t>(inputTop + row)) + sourceLeft, count * 4);
        }
        input = Surface::Wrap(copy.data(), static_cast<int32_t>(count), static_cast<int32_t>(rows),
            static_cast<int32_t>(count * 4));
        inputTop = 0;
        inputLeft = 0;
    }

    ShareRows(bands, top, bottom, count, [&](int64_t first, int64_t last) {
        for (int64_t row = first; row <= last; ++row) {
            uint32_t* dest = fTarget.Row(static_cast<int32_t>(row)) + left;
            const uint32_t* src = input.Row(static_cast<int32_t>(inputTop + (row - top))) + inputLeft;
            switch (mode) {
            case BlitMode::kCopy:
                std::memcpy(dest, src, count * 4);
                break;
            case BlitMode::kOver:
                OverRow(dest, src, count, transparent);
                break;
            case BlitMode::kBlend:
                BlendRow(dest, src, count);
                break;
            }
        }
    });
}

void Painter::ScaleBlit(const Surface& source, const IntRect& sourceRect, const IntRect& destRect,
    BlitMode mode, uint32_t transparent) const
{
    const IntRect from = sourceRect.Intersect(source.Bounds());
    if (!from.IsValid() || !destRect.IsValid())
        return;
    switch (mode) {
    case BlitMode::kCopy:
    case BlitMode::kBlend:
        ScaleFilter::Filter(source, from, fTarget, destRect, mode == BlitMode::kBlend);
        break;
    case BlitMode::kOver:
        ScaleFilter::Nearest(source, from, fTarget, destRect, transparent);
        break;
    }
}

} // namespace raster
