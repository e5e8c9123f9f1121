/*
 * Keeps one process-wide handler for failed checks and passes each formatted report to it, or
 * prints the report and aborts when none is set.
 */
#include "Check.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace kit {

namespace {

    std::mutex sHandlerLock;
    CheckHandler sHandler;

} // namespace

CheckHandler SetCheckHandler(CheckHandler handler)
{
    std::lock_guard lock(sHandlerLock);
    std::swap(sHandler, handler);
    return handler;
}

void CheckFailed(const char* file, int line, const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    char text[512];
    vsnprintf(text, sizeof(text), format, arguments);
    va_end(arguments);
    CheckReport report {text, file, line};

    // The handler runs on a copy, outside the lock, so it may itself call SetCheckHandler without
    // deadlocking.
    CheckHandler handler;
    {
        std::lock_guard lock(sHandlerLock);
        handler = sHandler;
    }
    if (handler) {
        handler(report);
        return;
    }
    fprintf(stderr, "misuse of the kit: %s (%s:%d)\n", text, file, line);
    abort();
}

} // namespace kit
