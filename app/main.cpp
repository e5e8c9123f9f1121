#include <Application.h>

#include <malloc.h>
#include <pthread.h>
#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <new>
#include <system_error>

#include "clsApp.h"

namespace {

// The shell sees only the low byte of what main returns, and the low byte of B_NO_MEMORY
// (0x80000000) is 0, which would read as success; the failure is reported as ENOMEM instead.
const int kExitNoMemory = 12;

int ExitStatus(int returnValue)
{
    return returnValue == B_NO_MEMORY ? kExitNoMemory : returnValue;
}

// Every thread's stack is reserved whole when the thread starts; the usual 8 MiB each for a
// dozen threads is more address space than the program needs for all its pictures. Its threads
// keep their large data on the heap, so a smaller stack leaves room under a tight memory limit.
const size_t kThreadStackSize = size_t(2) << 20;

void UseSmallThreadStacks()
{
    pthread_attr_t attributes;
    if (pthread_attr_init(&attributes) != 0)
        return;
    if (pthread_attr_setstacksize(&attributes, kThreadStackSize) == 0)
        pthread_setattr_default_np(&attributes);
    pthread_attr_destroy(&attributes);
}

// Each thread that allocates gets a heap of its own from the C library, and each such heap
// reserves 64 MiB of address space up front. Under a limit of a hundred MiB or so, the first
// thread to allocate beside the main one could take most of what is left, and the X library,
// which aborts when an allocation fails, would then fail in whichever thread came next. Under a
// limit every thread shares the one heap.
void ShareOneHeapUnderALimit()
{
    rlimit limit {};
    if (getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY)
        mallopt(M_ARENA_MAX, 1);
}

// Below this much address space the program can't even show its window, and the X library,
// short of memory while it talks to the server, may abort on its own; it is better told first.
const rlim_t kLeastAddressSpace = rlim_t(40) << 20;

bool EnoughAddressSpace()
{
    rlimit limit {};
    if (getrlimit(RLIMIT_AS, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY
        || limit.rlim_cur >= kLeastAddressSpace)
        return true;
    std::fprintf(stderr, "gyrelle: needs at least %llu MiB of address space, the limit is %llu MiB\n",
        static_cast<unsigned long long>(kLeastAddressSpace >> 20),
        static_cast<unsigned long long>(limit.rlim_cur >> 20));
    return false;
}

// Memory or a thread that could not be had where nothing was ready for it, in any thread: one
// line that says so and the failure status, rather than an abort with a core dump.
[[noreturn]] void EndShortOfMemory()
{
    const char* what = "an unexpected error";
    try {
        if (std::exception_ptr current = std::current_exception())
            std::rethrow_exception(current);
    } catch (const std::bad_alloc&) {
        what = "not enough memory";
    } catch (const std::system_error& error) {
        what = error.code() == std::errc::resource_unavailable_try_again ? "not enough memory for a thread"
                                                                         : error.what();
    } catch (...) {
    }
    std::fprintf(stderr, "gyrelle: %s\n", what);
    std::fflush(nullptr);
    std::_Exit(kExitNoMemory);
}

} // namespace

int main(int, char**)
{
    std::set_terminate(EndShortOfMemory);
    if (!EnoughAddressSpace())
        return kExitNoMemory;
    ShareOneHeapUnderALimit();
    UseSmallThreadStacks();
    AppReturnValue = B_ERROR;
    new clsApp();
    if (be_app != nullptr) {
        if (AppReturnValue != B_NO_MEMORY)
            AppReturnValue = B_OK;
        be_app->Run();
    } else {
        AppReturnValue = B_NO_MEMORY;
    }
    if (be_app != nullptr)
        delete be_app;
    return ExitStatus(AppReturnValue);
}
