/*
 * Runs the application's message loop in the thread that calls Run, and turns the messages
 * addressed to the application itself into its hook methods. The first object constructed claims
 * `be_app`, `be_app_messenger` and the registry's application entry, and gives them up in its
 * destructor. Windows are loopers of their own, reached through the registry by token; quitting
 * asks or forces them one by one. The pulse runner exists only while the loop runs, after
 * ReadyToRun, with a rate above zero.
 */
#include <Application.h>

#include "HandlerPrivate.h"
#include "LooperRegistry.h"
#include "MessengerPrivate.h"

#include <AppDefs.h>
#include <File.h>
#include <GraphicsDefs.h>
#include <Message.h>
#include <MessageRunner.h>
#include <Resources.h>

#include <strings.h>

#include <vector>

using kit::LooperRegistry;

BApplication* be_app = nullptr;
BMessenger be_app_messenger;

BApplication::BApplication(const char* signature)
    : BLooper("application", B_NORMAL_PRIORITY)
{
    _Init(signature, nullptr);
}

BApplication::BApplication(const char* signature, status_t* error)
    : BLooper("application", B_NORMAL_PRIORITY)
{
    _Init(signature, error);
}

// A second application gets B_ALREADY_RUNNING and leaves the globals alone; `fOwnsGlobal` keeps
// its destructor from clearing them. A bad signature only sets the status: that object is still
// registered as `be_app`.
void BApplication::_Init(const char* signature, status_t* error)
{
    fSignature = signature != nullptr ? signature : "";
    if (be_app != nullptr) {
        fInitStatus = B_ALREADY_RUNNING;
    } else {
        be_app = this;
        be_app_messenger = BMessenger(this);
        LooperRegistry::Get().SetApplication(kit::MessengerAccess::LooperToken(be_app_messenger));
        fOwnsGlobal = true;
        if (strncasecmp(fSignature.c_str(), "application/", 12) != 0)
            fInitStatus = B_BAD_VALUE;
    }
    if (error != nullptr)
        *error = fInitStatus;
    fIcons = _ExecutableIcons();
}

// Packs the icons into one array, each as its side length followed by its pixels, row after row.
// With both present that is 1 + 1024 + 1 + 256 = 1282 entries. An icon that is absent or of the
// wrong length is left out, and with none left the result is null.
BApplication::IconPixels BApplication::_ExecutableIcons()
{
    static const struct
    {
        type_code type;
        int32 id;
        uint32 size;
    } kIcons[] = {{'ICON', 101, 32}, {'MICN', 101, 16}};
    BFile self("/proc/self/exe", B_READ_ONLY);
    BResources resources(&self);
    const rgb_color* palette = system_colors()->color_list;
    auto pixels = std::make_shared<std::vector<uint32>>();
    for (const auto& icon : kIcons) {
        size_t length = 0;
        const uint8* indexes = static_cast<const uint8*>(resources.LoadResource(icon.type, icon.id, &length));
        if (indexes == nullptr || length != size_t(icon.size) * icon.size)
            continue;
        pixels->push_back(icon.size);
        for (size_t i = 0; i < length; i++) {
            const rgb_color& c = palette[indexes[i]];
            // Palette indexes become 32-bit values with alpha in the top byte: opaque pure red
            // gives 0xffff0000, the transparent index gives 0.
            pixels->push_back(indexes[i] == B_TRANSPARENT_MAGIC_CMAP8
                    ? 0
                    : 0xff000000u | uint32(c.red) << 16 | uint32(c.green) << 8 | c.blue);
        }
    }
    return pixels->empty() ? nullptr : IconPixels(std::move(pixels));
}

BApplication::IconPixels BApplication::Icons() const
{
    // The lock covers only the copy of the shared pointer; a caller keeps its pixels alive even if
    // SetIcons replaces them.
    std::lock_guard lock(fIconLock);
    return fIcons;
}

void BApplication::SetIcons(IconPixels icons)
{
    std::lock_guard lock(fIconLock);
    fIcons = std::move(icons);
}

BApplication::~BApplication()
{
    delete fPulseRunner;
    fPulseRunner = nullptr;
    if (fOwnsGlobal) {
        LooperRegistry::Get().SetApplication(0);
        be_app_messenger = BMessenger();
        be_app = nullptr;
    }
}

// Blocks until the loop ends, then returns the calling thread's id. A nested call is refused with
// B_ALREADY_RUNNING.
thread_id BApplication::Run()
{
    if (fInLoop)
        return B_ALREADY_RUNNING;
    thread_id me = find_thread(nullptr);
    fInLoop = true;
    fTerminating = false;
    fThread.store(me, std::memory_order_release);
    {
        // ReadyToRun comes before everything queued so far.
        std::lock_guard lock(fQueueMutex);
        fQueue.push_front(
            QueuedMessage {new BMessage(B_READY_TO_RUN), kit::HandlerAccess::Token(this), false});
        fQueueChanged.notify_one();
    }
    _SetRunning(true);

    _Loop(); // returns with the application locked
    // The runner is deleted while the application is still locked.
    delete fPulseRunner;
    fPulseRunner = nullptr;
    Unlock();

    // The windows are not asked this time, so none can refuse, and they are closed with the
    // application's lock released.
    _QuitAllWindows(false, nullptr);
    _DeleteQueue();
    fThread.store(B_ERROR, std::memory_order_release);
    fTerminating = false;
    fInLoop = false;
    return me;
}

// Inside the loop's own thread a flag is enough, and Quit returns to the caller. From elsewhere an
// entry without a message is queued instead.
void BApplication::Quit()
{
    if (Thread() == find_thread(nullptr) && fInLoop) {
        fTerminating = true;
        return;
    }
    _Post(nullptr, 0, true);
}

// Windows that agreed are already gone when a later one refuses: if the second of three refuses,
// the first has quit and the other two stay open.
bool BApplication::QuitRequested()
{
    bool refused = false;
    _QuitAllWindows(true, &refused);
    return !refused;
}

// With `ask` set, `refused` must point to a bool; without it, null is fine.
void BApplication::_QuitAllWindows(bool ask, bool* refused)
{
    LooperRegistry& registry = LooperRegistry::Get();
    for (auto [token, window] : registry.Windows()) {
        BMessenger messenger = kit::MessengerAccess::Make(token, 0);
        // A window may quit on its own at any time, so it is looked up by token and locked before
        // its looper is touched. Quit is then called with that lock held.
        if (!messenger.LockTarget())
            continue; // it has quit meanwhile
        BLooper* looper = registry.LooperOf(token);
        if (ask && !looper->QuitRequested()) {
            looper->Unlock();
            *refused = true;
            return;
        }
        looper->Quit();
    }
}

void BApplication::ReadyToRun() { }

void BApplication::Pulse() { }

void BApplication::RefsReceived(BMessage*) { }

void BApplication::ArgvReceived(int32, char**) { }

void BApplication::AboutRequested() { }

void BApplication::DispatchMessage(BMessage* message, BHandler* handler)
{
    // The hooks are for the application alone; messages to other handlers in this looper take the
    // usual path.
    if (handler != this) {
        BLooper::DispatchMessage(message, handler);
        return;
    }
    switch (message->what) {
    case B_READY_TO_RUN:
        ReadyToRun();
        // Cleared only after ReadyToRun returns, so a pulse rate set inside that hook is just
        // stored, and the call below starts the runner.
        fLaunching = false;
        _UpdatePulse();
        break;
    case B_PULSE:
        Pulse();
        break;
    case B_REFS_RECEIVED:
        RefsReceived(message);
        break;
    case B_ABOUT_REQUESTED:
        AboutRequested();
        break;
    case B_ARGV_RECEIVED: {
        std::vector<char*> argv;
        const char* arg;
        for (int32 i = 0; message->FindString("argv", i, &arg) == B_OK; i++)
            argv.push_back(const_cast<char*>(arg));
        // The array ends in a null that the count leaves out: two strings make three entries and a
        // count of 2. The strings belong to the message, so ArgvReceived must copy what it wants
        // to keep.
        argv.push_back(nullptr);
        ArgvReceived(int32(argv.size() - 1), argv.data());
        break;
    }
    default:
        BLooper::DispatchMessage(message, handler);
    }
}

void BApplication::MessageReceived(BMessage* message)
{
    BLooper::MessageReceived(message);
}

void BApplication::SetPulseRate(bigtime_t rate)
{
    // Zero or a negative rate turns pulses off.
    fPulseRate = rate > 0 ? rate : 0;
    _UpdatePulse();
}

void BApplication::_UpdatePulse()
{
    // The old runner always goes first, so a new rate replaces it rather than adding a second
    // pulse.
    delete fPulseRunner;
    fPulseRunner = nullptr;
    if (fPulseRate > 0 && fInLoop && !fLaunching) {
        BMessage pulse(B_PULSE);
        fPulseRunner = new BMessageRunner(BMessenger(this), &pulse, fPulseRate);
    }
}

int32 BApplication::CountWindows() const
{
    return int32(LooperRegistry::Get().Windows().size());
}

BWindow* BApplication::WindowAt(int32 index) const
{
    // Gives null for an index out of range. The window comes back unlocked, and indexes may shift
    // as windows open and close.
    auto windows = LooperRegistry::Get().Windows();
    return index >= 0 && size_t(index) < windows.size() ? windows[index].second : nullptr;
}
