// AppRunner: runs an application object on a thread of its own, as main() would.
#pragma once

#include <Application.h>

#include <functional>
#include <thread>

namespace harness {

// The factory runs on the application's thread (which then calls Run(), and
// deletes the application when Run() returns), so the application and the windows
// it makes are created on the thread that runs its loop, as in a real start.
//
// Selects the headless screen first (HeadlessDisplay::Use), so construct a runner
// before anything else touches the display.
class AppRunner
{
public:
    using Factory = std::function<BApplication*()>;

    // Returns once the application's loop runs (ReadyToRun() has been called), or
    // once the factory returned nullptr or Run() already ended.
    explicit AppRunner(Factory factory);
    ~AppRunner(); // Stop()

    AppRunner(const AppRunner&) = delete;
    AppRunner& operator=(const AppRunner&) = delete;

    // Asks the application to quit (B_QUIT_REQUESTED, as the user closing it would)
    // and waits until its Run() has returned and it is deleted. Waits at most
    // `timeout` microseconds for the loop to end; false when it did not (the
    // application refused or hangs) - the thread is then still waited for by the
    // destructor.
    bool Stop(bigtime_t timeout = 10000000);
    // True while Run() has not returned.
    bool IsRunning() const;
    // The application; valid while IsRunning().
    BApplication* App() const { return fApp; }
    template<typename T> T* AppAs() const { return static_cast<T*>(fApp); }
    // Run()'s return has been seen (the application quit by itself, or Stop()).
    bool WaitForExit(bigtime_t timeout);

private:
    void _Main(Factory factory);

    std::thread fThread;
    BApplication* fApp = nullptr;
    BMessenger fMessenger;
    std::atomic<int> fState {0}; // 0 starting, 1 running, 2 ended
};

} // namespace harness
