// The running program's speed and memory, every figure from one process so that they compare
// side by side; ratios to the references measured earlier in the run are counters.
#include <benchmark/benchmark.h>
#include <ext/stdio_filebuf.h>
#include <fcntl.h>
#include <unistd.h>

#include <iostream>

#include "Benchmarks.h"

int main(int argc, char** argv)
{
    // The program traces every message it handles on standard output. The trace goes to
    // /dev/null and the figures to the original standard output.
    const int figures = dup(STDOUT_FILENO);
    const int null = open("/dev/null", O_WRONLY);
    if (figures < 0 || null < 0 || dup2(null, STDOUT_FILENO) < 0) {
        std::cerr << "bench_program: cannot set standard output aside\n";
        return 1;
    }
    close(null);
    __gnu_cxx::stdio_filebuf<char> out(figures, std::ios::out);
    std::streambuf* const previous = std::cout.rdbuf(&out);

    benchmark::Initialize(&argc, argv);
    int status = 0;
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        status = 1;
    } else {
        RegisterMemoryBenchmark();
        RegisterDrawBenchmarks();
        RegisterFeedBenchmarks();
        RegisterCanvasBenchmarks();
        benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
    }
    std::cout.flush();
    std::cout.rdbuf(previous);
    return status;
}
