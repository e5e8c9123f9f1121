/*
 * Runs an application on its own thread and tracks its life in fState, which moves from 0 to 1 to
 * 2, or straight to 2 when the factory returns nullptr. _Main() owns the application from creation
 * to deletion. The other methods poll the state through Idle::WaitFor(), and the thread is joined
 * in Stop() or the destructor.
 */
#include "AppRunner.h"

#include "HeadlessDisplay.h"
#include "Idle.h"

#include <OS.h>

namespace harness {

AppRunner::AppRunner(Factory factory)
{
    HeadlessDisplay::Use();
    fThread = std::thread([this, factory = std::move(factory)] { _Main(factory); });
    // Wait for the loop itself: ReadyToRun() has run once IsLaunching() is false.
    Idle::WaitFor(
        [this] {
            int state = fState.load();
            if (state != 1)
                return state == 2;
            // The lock can fail because the application has just ended; then only state 2 ends the
            // wait, otherwise the next poll tries again.
            if (!fMessenger.LockTarget())
                return fState.load() == 2;
            bool launched = !fApp->IsLaunching();
            fApp->Unlock();
            return launched;
        },
        30000000);
}

AppRunner::~AppRunner()
{
    Stop();
    if (fThread.joinable())
        fThread.join();
}

void AppRunner::_Main(Factory factory)
{
    BApplication* app = factory();
    if (app == nullptr) {
        fState = 2;
        return;
    }
    fApp = app;
    fMessenger = BMessenger(app);
    // Set after fApp and fMessenger, because whoever reads 1 goes on to use both.
    fState = 1;
    app->Run();
    delete app;
    fApp = nullptr;
    fState = 2;
}

bool AppRunner::IsRunning() const
{
    return fState.load() == 1;
}

bool AppRunner::WaitForExit(bigtime_t timeout)
{
    return Idle::WaitFor([this] { return fState.load() == 2; }, timeout);
}

bool AppRunner::Stop(bigtime_t timeout)
{
    if (fState.load() == 1)
        fMessenger.SendMessage(B_QUIT_REQUESTED);
    if (!WaitForExit(timeout))
        return false;
    if (fThread.joinable())
        fThread.join();
    return true;
}

} // namespace harness
