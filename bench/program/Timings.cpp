/*
 * Keeps one process-wide table of run times by name, guarded by a mutex, and turns it into ratio
 * counters. A reference must be recorded before the benchmark that divides by it; otherwise its
 * median is 0 and the counter is left out.
 */
#include "Timings.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <vector>

namespace {

std::mutex gLock;

// Callers hold gLock for as long as they use the returned reference.
std::map<std::string, std::vector<double>>& Runs()
{
    static std::map<std::string, std::vector<double>> runs;
    return runs;
}

} // namespace

void Timings::Record(const std::string& name, double seconds)
{
    std::lock_guard<std::mutex> hold(gLock);
    Runs()[name].push_back(seconds);
}

double Timings::Median(const std::string& name)
{
    std::lock_guard<std::mutex> hold(gLock);
    auto found = Runs().find(name);
    if (found == Runs().end() || found->second.empty())
        return 0;
    std::vector<double> sorted = found->second;
    std::sort(sorted.begin(), sorted.end());
    const size_t n = sorted.size();
    // An even count averages the middle two: 1, 2, 4, 9 gives 3.
    return n % 2 == 1 ? sorted[n / 2] : (sorted[n / 2 - 1] + sorted[n / 2]) / 2;
}

void Timings::AddRatio(
    benchmark::State& state, const char* counter, double seconds, const std::string& reference)
{
    const double base = Median(reference);
    if (base > 0)
        state.counters[counter] = seconds / base;
}

void Timings::AddInverseRatio(
    benchmark::State& state, const char* counter, double seconds, const std::string& reference)
{
    const double base = Median(reference);
    // Here `seconds` is the divisor, so it must be positive too.
    if (seconds > 0 && base > 0)
        state.counters[counter] = base / seconds;
}
