// The seconds per iteration of every benchmark run so far in this process, by name, so that a
// benchmark can show its ratio to one measured before it in the same run.
#pragma once

#include <string>

#include <benchmark/benchmark.h>

class Timings
{
public:
    // Records one run's mean seconds per iteration under `name`.
    static void Record(const std::string& name, double seconds);

    // The median of the runs recorded under `name`; 0 when none was (filtered out).
    static double Median(const std::string& name);

    // Sets counter `counter` of `state` to `seconds` / Median(reference) when there is one.
    static void AddRatio(
        benchmark::State& state, const char* counter, double seconds, const std::string& reference);

    // Sets counter `counter` of `state` to Median(reference) / `seconds` when there is one.
    static void AddInverseRatio(
        benchmark::State& state, const char* counter, double seconds, const std::string& reference);
};
