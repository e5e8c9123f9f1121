#include "HeadlessDisplay.h"

#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace harness {

void HeadlessDisplay::Use()
{
    static std::once_flag once;
    std::call_once(once, [] { DisplayServer::UseHeadless(kWidth, kHeight); });
}

HeadlessScreen& HeadlessDisplay::Screen()
{
    Use();
    HeadlessScreen* screen = DisplayServer::Default().Headless();
    if (screen == nullptr) {
        // The display was opened before the harness could select the headless
        // screen: every test result would be meaningless.
        fprintf(stderr, "harness: the display server does not run on the headless screen\n");
        abort();
    }
    return *screen;
}

} // namespace harness
