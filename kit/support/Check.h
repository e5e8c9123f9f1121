// KIT_CHECK: says out loud when a caller breaks one of the kit's rules.
#pragma once

#include <functional>
#include <string>

// KIT_CHECK(condition, format, ...) is the condition's value, so a call keeps its quiet
// way out in every build:
//
//     if (!KIT_CHECK(child->Parent() == nullptr, "BView::AddChild: \"%s\" already has a parent",
//                    child->Name()))
//         return;
//
// In a checked build (GYRELLE_CHECKS: every build but a release one, and every sanitizer
// build) a false condition first reports what the caller did wrong, in the printf-style
// message, with the file and line of the check. The report goes to the handler that
// kit::SetCheckHandler installed; without one it is printed to standard error and the
// process aborts, so a misuse is found where it happens rather than by its consequences.
#ifdef GYRELLE_CHECKS
#define KIT_CHECK(condition, ...)                                                                            \
    (static_cast<bool>(condition) || (kit::CheckFailed(__FILE__, __LINE__, __VA_ARGS__), false))
#else
#define KIT_CHECK(condition, ...) static_cast<bool>(condition)
#endif

namespace kit {

// What a failed check reports: the caller's fault in words, and where it was caught.
struct CheckReport
{
    std::string message;
    const char* file;
    int line;
};

using CheckHandler = std::function<void(const CheckReport&)>;

// Installs the handler every failed check calls (from whichever thread made the call), and
// returns the one it replaces; an empty handler restores printing and aborting.
CheckHandler SetCheckHandler(CheckHandler handler);

// Whether this build checks at all.
constexpr bool kChecksEnabled =
#ifdef GYRELLE_CHECKS
    true;
#else
    false;
#endif

// A name fit for a check's message: "(unnamed)" for nullptr.
inline const char* CheckName(const char* name)
{
    return name != nullptr ? name : "(unnamed)";
}

// Formats the message and hands the report on; used by KIT_CHECK only.
void CheckFailed(const char* file, int line, const char* format, ...) __attribute__((format(printf, 3, 4)));

} // namespace kit
