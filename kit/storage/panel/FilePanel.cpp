/*
 * Forwards the panel's public calls to a window that runs in its own thread. The constructor
 * creates the window and a messenger for it; later calls lock through the messenger and use
 * fWindow only while that lock is held, because the window may be gone before the panel. Without
 * the lock, setters do nothing and queries return an empty answer. The SetPanelDirectory overloads
 * reduce their argument to a path, and the selection is handed out from a copy taken by Rewind.
 */
#include "FilePanel.h"

#include "FilePanelWindow.h"

#include <Application.h>
#include <Directory.h>
#include <Entry.h>
#include <Path.h>
#include <PathNames.h>

#include <cstdlib>

namespace {

// Holds the panel window's lock for a scope. The window is reached through its
// messenger, so a window that the application has already closed (at its quit) is
// never touched.
class WindowLock
{
public:
    // LockTarget fails when the window no longer exists, so callers must check IsLocked before
    // touching the window.
    explicit WindowLock(const BMessenger& window)
        : fWindow(window)
        , fLocked(window.LockTarget())
    {
    }
    ~WindowLock()
    {
        BLooper* looper = nullptr;
        // Unlocks only a lock that was obtained here, and asks the messenger again for the looper,
        // since the window may have gone in the meantime.
        if (fLocked && fWindow.Target(&looper) != nullptr && looper != nullptr)
            looper->Unlock();
    }
    // A copy would release the same lock a second time.
    WindowLock(const WindowLock&) = delete;
    WindowLock& operator=(const WindowLock&) = delete;

    bool IsLocked() const { return fLocked; }

private:
    BMessenger fWindow;
    bool fLocked;
};

std::string HomeFolder()
{
    const char* home = getenv("HOME");
    // An unset or relative HOME falls back to "/", so the result is always absolute.
    return home != nullptr && home[0] == '/' ? std::string(home) : std::string("/");
}

} // namespace

BFilePanel::BFilePanel(file_panel_mode mode, BMessenger* target, const entry_ref* directory,
    uint32 nodeFlavors, bool allowMultipleSelection, BMessage* message, BRefFilter* filter, bool modal,
    bool hideWhenDone)
    : fMode(mode)
{
    std::string folder = HomeFolder();
    std::string path;
    // A ref that can't be turned into a path is ignored, and the panel starts in the home folder.
    if (directory != nullptr && kit::PathFromRef(directory, &path) == B_OK)
        folder = path;
    fWindow = new kit::FilePanelWindow(this, mode, folder, nodeFlavors, allowMultipleSelection, modal);
    // Every later call reaches the window through this messenger, so it is made as soon as the
    // window exists.
    fWindowMessenger = BMessenger(fWindow);
    fWindow->SetTarget(target != nullptr ? *target : be_app_messenger);
    fWindow->SetPanelMessage(message);
    fWindow->SetHideWhenDone(hideWhenDone);
    if (filter != nullptr)
        fWindow->SetRefFilter(filter);
}

BFilePanel::~BFilePanel()
{
    // WindowLock isn't used here because Quit takes the window and its lock away, leaving nothing
    // to unlock. If locking fails, the window is already closed and fWindow must not be followed.
    // AllowQuit has to precede Quit.
    if (fWindowMessenger.LockTarget()) {
        fWindow->AllowQuit();
        fWindow->Quit();
    }
}

void BFilePanel::Show()
{
    // The lock lasts until the method returns. A thread that already holds a looper's lock can
    // take it again, so hooks called with the window locked may use these methods.
    WindowLock lock(fWindowMessenger);
    if (!lock.IsLocked())
        return;
    fWindow->ShowPanel();
}

void BFilePanel::Hide()
{
    WindowLock lock(fWindowMessenger);
    if (!lock.IsLocked())
        return;
    fWindow->HidePanel();
}

bool BFilePanel::IsShowing() const
{
    WindowLock lock(fWindowMessenger);
    // The order matters: fWindow is followed only once the lock is known to be held.
    return lock.IsLocked() && !fWindow->IsHidden();
}

void BFilePanel::SendMessage(const BMessenger* target, BMessage* message)
{
    // Without a target the message is dropped. It isn't deleted here, as the panel does that after
    // the call.
    if (target != nullptr)
        target->SendMessage(message);
}

void BFilePanel::WasHidden() { }

void BFilePanel::SelectionChanged() { }

BWindow* BFilePanel::Window() const
{
    // Returns the bare pointer without locking; the caller has to lock the window before using it.
    return fWindow;
}

BMessenger BFilePanel::Messenger() const
{
    WindowLock lock(fWindowMessenger);
    // Once the window is closed, the answer is an invalid messenger.
    return lock.IsLocked() ? fWindow->Target() : BMessenger();
}

BRefFilter* BFilePanel::RefFilter() const
{
    WindowLock lock(fWindowMessenger);
    return lock.IsLocked() ? fWindow->RefFilter() : nullptr;
}

void BFilePanel::SetTarget(BMessenger target)
{
    WindowLock lock(fWindowMessenger);
    if (!lock.IsLocked())
        return;
    fWindow->SetTarget(target);
}

void BFilePanel::SetMessage(BMessage* message)
{
    WindowLock lock(fWindowMessenger);
    if (!lock.IsLocked())
        return;
    fWindow->SetPanelMessage(message);
}

void BFilePanel::SetRefFilter(BRefFilter* filter)
{
    WindowLock lock(fWindowMessenger);
    if (!lock.IsLocked())
        return;
    fWindow->SetRefFilter(filter);
}

void BFilePanel::SetSaveText(const char* text)
{
    WindowLock lock(fWindowMessenger);
    if (!lock.IsLocked())
        return;
    fWindow->SetSaveText(text);
}

void BFilePanel::SetSaveTextType(const char* mimeType)
{
    WindowLock lock(fWindowMessenger);
    if (!lock.IsLocked())
        return;
    fWindow->SetSaveTextType(mimeType);
}

void BFilePanel::SetButtonLabel(file_panel_button button, const char* label)
{
    WindowLock lock(fWindowMessenger);
    if (!lock.IsLocked())
        return;
    fWindow->SetButtonLabel(button, label);
}

void BFilePanel::SetHideWhenDone(bool hideWhenDone)
{
    WindowLock lock(fWindowMessenger);
    if (!lock.IsLocked())
        return;
    fWindow->SetHideWhenDone(hideWhenDone);
}

bool BFilePanel::HidesWhenDone() const
{
    WindowLock lock(fWindowMessenger);
    return lock.IsLocked() && fWindow->HidesWhenDone();
}

void BFilePanel::SetPanelDirectory(const entry_ref* directory)
{
    std::string path;
    if (directory == nullptr || kit::PathFromRef(directory, &path) != B_OK)
        return;
    // The path is worked out before locking, so the window isn't held up by it; the text overload
    // takes the lock. The local string outlives that call.
    SetPanelDirectory(path.c_str());
}

void BFilePanel::SetPanelDirectory(const BEntry* entry)
{
    BPath path;
    if (entry == nullptr || entry->GetPath(&path) != B_OK)
        return;
    SetPanelDirectory(path.Path());
}

void BFilePanel::SetPanelDirectory(const BDirectory* directory)
{
    BEntry entry;
    if (directory == nullptr || directory->GetEntry(&entry) != B_OK)
        return;
    // Goes on to the entry overload, which finds the path and passes it to the text one.
    SetPanelDirectory(&entry);
}

void BFilePanel::SetPanelDirectory(const char* path)
{
    if (path == nullptr)
        return;
    // The other overloads end here, so this is the one place where a change of folder takes the
    // lock.
    WindowLock lock(fWindowMessenger);
    if (!lock.IsLocked())
        return;
    fWindow->ShowFolder(path);
}

void BFilePanel::GetPanelDirectory(entry_ref* directory) const
{
    if (directory == nullptr)
        return;
    *directory = entry_ref();
    // The ref was emptied first, so a caller whose panel window is closed gets an empty ref and
    // not its old value.
    WindowLock lock(fWindowMessenger);
    if (!lock.IsLocked())
        return;
    BEntry entry(fWindow->Folder().c_str());
    // On failure the ref is emptied again, whatever GetRef may have written to it.
    if (entry.GetRef(directory) != B_OK)
        *directory = entry_ref();
}

void BFilePanel::Refresh()
{
    WindowLock lock(fWindowMessenger);
    if (!lock.IsLocked())
        return;
    fWindow->Refresh();
}

void BFilePanel::Rewind()
{
    // Clearing first means that a closed window leaves an empty list. The copy stays fixed until
    // the next Rewind, so a selection changed during the walk does not disturb it.
    fSelectionSnapshot.clear();
    fNextSelected = 0;
    WindowLock lock(fWindowMessenger);
    if (lock.IsLocked())
        fSelectionSnapshot = fWindow->SelectedRefs();
}

status_t BFilePanel::GetNextSelectedRef(entry_ref* ref)
{
    if (ref == nullptr)
        return B_BAD_VALUE;
    // Before the first Rewind the copy is empty, so the answer is B_ENTRY_NOT_FOUND. With two
    // entries selected, two calls succeed and later ones fail until Rewind. The window's lock
    // doesn't cover the copy or the index, so one thread should do both the rewinding and the
    // walking.
    if (fNextSelected >= fSelectionSnapshot.size())
        return B_ENTRY_NOT_FOUND;
    *ref = fSelectionSnapshot[fNextSelected++];
    return B_OK;
}
