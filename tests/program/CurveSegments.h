// Every segment of a curve, as its generator makes them: what the drawing's pipe and feed must
// hand out.
#pragma once

#include <GearCurve.h>
#include <SegmentGenerator.h>

#include <vector>

inline std::vector<gear::Segment> AllSegments(const gear::GearCurve& curve)
{
    gear::SegmentGenerator generator(curve);
    std::vector<gear::Segment> batch(16384);
    std::vector<gear::Segment> all;
    while (size_t n = generator.NextBatch(batch.data(), batch.size()))
        all.insert(all.end(), batch.begin(), batch.begin() + std::ptrdiff_t(n));
    return all;
}
