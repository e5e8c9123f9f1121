// gyrelle-render: draws gear curves into a picture file, without a screen.
#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

#include "RenderArguments.h"
#include "RenderJob.h"

// The exit status is 0 for a drawn picture, help or version, 1 for a failed write and 2 for bad
// arguments, taken straight from RenderStatus. Only help and version text goes to standard output.
int main(int argc, char** argv)
{
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    const RenderArguments parsed = ParseRenderArguments(arguments, std::time(nullptr));
    switch (parsed.action) {
    case RenderArguments::kHelp:
        std::fputs(RenderUsage(), stdout);
        return 0;
    case RenderArguments::kVersion:
        std::printf("gyrelle-render %s\n", GYRELLE_VERSION);
        return 0;
    case RenderArguments::kBad:
        std::fprintf(stderr, "gyrelle-render: %s (see --help)\n", parsed.error.c_str());
        return kBadArguments;
    case RenderArguments::kRender:
        break;
    }
    // Told before the drawing, so the clamped values are known even when the render then fails.
    for (const std::string& note : parsed.notes)
        std::fprintf(stderr, "gyrelle-render: %s\n", note.c_str());
    std::string error;
    const RenderStatus status = RunRender(parsed, error);
    if (status != kRendered)
        std::fprintf(stderr, "gyrelle-render: %s\n", error.c_str());
    return status;
}
