/*
 * Records X errors per thread while a trap is set. Failed syncs, then compares the last failed
 * request's serial with the trap's first, so errors of earlier requests do not count.
 */
#include "X11ErrorTrap.h"

#include <atomic>

namespace {

// Errors are reported on the thread whose request failed, so traps are per thread.
thread_local X11ErrorTrap* sTrap = nullptr;
thread_local unsigned long sFailedSerial = 0;
thread_local bool sFailed = false;

int HandleError(Display* display, XErrorEvent* error)
{
    if (sTrap != nullptr) {
        sFailed = true;
        sFailedSerial = error->serial;
    }
    return 0;
}

} // namespace

void X11ErrorTrap::InstallHandler()
{
    static std::atomic<bool> sInstalled {false};
    if (!sInstalled.exchange(true))
        XSetErrorHandler(HandleError);
}

X11ErrorTrap::X11ErrorTrap(Display* display)
    : fDisplay(display)
    , fFirstSerial(NextRequest(display))
    , fOuter(sTrap)
{
    sTrap = this;
}

X11ErrorTrap::~X11ErrorTrap()
{
    // Brings in late errors while this trap still stands, before the outer one takes over.
    XSync(fDisplay, False);
    sTrap = fOuter;
    if (sTrap == nullptr)
        sFailed = false;
}

bool X11ErrorTrap::Failed()
{
    XSync(fDisplay, False);
    return sFailed && sFailedSerial >= fFirstSerial;
}
