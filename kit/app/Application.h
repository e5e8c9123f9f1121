// BApplication: the process's one application object and the main thread's message loop.
#pragma once

#include <Looper.h>
#include <Messenger.h>
#include <SupportDefs.h>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

class BMessageRunner;
class BWindow;

// Constructing the application sets `be_app` and `be_app_messenger`; destroying it clears
// them. There is one at a time: a second while the first lives fails (InitCheck
// B_ALREADY_RUNNING) and does not replace it.
//
// Run() runs the loop on the calling thread (normally the main thread): ReadyToRun() first,
// then the queued messages in order, Pulse() every pulse rate if one is set. A
// B_QUIT_REQUESTED addressed to the application calls QuitRequested() and, when it agrees,
// Quit(), and Run() returns after that dispatch. The default QuitRequested() asks every window,
// in the order they were made: it locks the window (through its messenger: a window that has
// gone is skipped), calls the window's QuitRequested() and Quit()s it when it agrees, or stops
// and returns false when it refuses. Before Run() returns, every window that is still there is
// quit (without asking), so no window outlives the loop. Messages still queued when Run()
// returns are deleted.
//
// Quit() from the loop's own thread ends the loop after the current dispatch; from another
// thread it queues the order to end the loop (after the messages already queued) and returns
// at once. The application object is not deleted by Quit(): main() deletes it after Run().
class BApplication : public BLooper
{
public:
    // `signature` is a MIME type such as "application/x-vnd.tolvan-Gyrelle"; one that does not
    // start with "application/" makes InitCheck B_BAD_VALUE (the object still works).
    explicit BApplication(const char* signature);
    BApplication(const char* signature, status_t* error);
    virtual ~BApplication();

    status_t InitCheck() const { return fInitStatus; }
    const char* Signature() const { return fSignature.c_str(); }

    // Runs the loop on the calling thread until the application quits; returns the calling
    // thread's id.
    virtual thread_id Run() override;
    virtual void Quit() override;
    virtual bool QuitRequested() override;

    // Hooks, called with the application locked on the loop's thread. Defaults do nothing.
    virtual void ReadyToRun();
    virtual void Pulse();
    // B_REFS_RECEIVED and B_ARGV_RECEIVED addressed to the application.
    virtual void RefsReceived(BMessage* message);
    virtual void ArgvReceived(int32 argc, char** argv);
    virtual void AboutRequested();

    virtual void DispatchMessage(BMessage* message, BHandler* handler) override;
    virtual void MessageReceived(BMessage* message) override;

    // Microseconds between B_PULSE messages (0: none, the default).
    void SetPulseRate(bigtime_t rate);
    bigtime_t PulseRate() const { return fPulseRate; }

    // The windows that exist now, in the order they were made. The pointers are safe while
    // the window is locked (or for a window that the caller knows is alive).
    int32 CountWindows() const;
    BWindow* WindowAt(int32 index) const;

    // True until Run() has called ReadyToRun().
    bool IsLaunching() const { return fLaunching; }

    // The application's icons as pixels, which the windows made from then on show: square
    // icons, largest first, each as its size and then size * size pixels row by row, 0xAARRGGBB.
    // At first they are the palette icons of the executable's resources, 'ICON' 101 (32 x 32)
    // and 'MICN' 101 (16 x 16), with B_TRANSPARENT_MAGIC_CMAP8 fully transparent and every
    // other index opaque; an icon that is missing or not of its size is left out. Null when
    // there is no icon.
    using IconPixels = std::shared_ptr<const std::vector<uint32>>;
    IconPixels Icons() const;
    void SetIcons(IconPixels icons);

private:
    void _Init(const char* signature, status_t* error);
    void _QuitAllWindows(bool ask, bool* refused);
    void _UpdatePulse();
    static IconPixels _ExecutableIcons();

    std::string fSignature;
    status_t fInitStatus = B_OK;
    bigtime_t fPulseRate = 0;
    BMessageRunner* fPulseRunner = nullptr;
    bool fLaunching = true;
    bool fInLoop = false;
    bool fOwnsGlobal = false;
    mutable std::mutex fIconLock;
    IconPixels fIcons;
};

// The application object, or nullptr.
extern BApplication* be_app;
// A messenger to be_app (invalid while there is none).
extern BMessenger be_app_messenger;
