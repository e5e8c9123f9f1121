// BFilePanel: the open and save panels, a file chooser in a window of its own.
#pragma once

#include <EntryRef.h>
#include <Message.h>
#include <Messenger.h>
#include <RefFilter.h>
#include <SupportDefs.h>

#include <memory>
#include <string>
#include <vector>

class BEntry;
class BDirectory;
class BWindow;

namespace kit {
class FilePanelWindow;
}

enum file_panel_mode {
    B_OPEN_PANEL,
    B_SAVE_PANEL,
};

enum file_panel_button {
    B_CANCEL_BUTTON,
    B_DEFAULT_BUTTON,
};

// The code of a save panel's message when it was given none.
enum : uint32 {
    B_SAVE_REQUESTED = '_SVR',
};

// The panel's window is made (hidden) by the constructor and lives until the panel is
// deleted. Its first child, Window()->ChildAt(0), is a background view as large as the
// window that holds every view of the panel, found by name:
//   "PoseView"        the entries of the folder shown (folders first, by name)
//   "VScrollBar", "HScrollBar"   its scroll bars
//   "CountVw"         a BStringView with the number of entries ("12 items"), or why
//                     the folder can't be shown
//   "text view"       the name field (a BTextControl), save panels only
//   "cancel button", "default button"   the buttons ("Cancel", and "Open" or "Save",
//                     the window's default button)
//   "up button", "folder field"   the way to the parent folder, and the path of the
//                     folder shown (type a path and press Enter to go there)
// They are laid out so that the list and its scroll bars can give up 10 pixels at their
// bottom, with the buttons and the count moving up into them, and the name field can move
// down 10 pixels, leaving room for a further row of controls (20 pixels or more) between
// the horizontal scroll bar and the name field.
//
// Using it: double-click or Enter opens a folder; Backspace (in the list), Alt+Up or the
// up button goes to the parent folder; click, Shift+click, Ctrl+click, the arrow keys,
// Home, End, Page Up and Page Down select; typing a name's first letters selects it; Tab
// moves among the views; Escape cancels.
//
// Confirming sends a copy of the panel's message to the target through SendMessage():
//   open panel: "refs" (entry_ref), one item per chosen entry. Files are chosen; folders
//     only when the node flavours include B_DIRECTORY_NODE (otherwise a lone selected
//     folder is opened instead).
//   save panel: "directory" (entry_ref of the folder shown) and "name" (string, the text of
//     the name field). An empty name, one with a "/", "." and ".." are refused with an
//     alert; a name that exists already is sent only after the user agrees to replace it.
// Then the panel hides, when it hides when done. Cancelling (the Cancel button, Escape,
// the window's close box) hides the panel and sends B_CANCEL with "old_what" (int32, the
// code of the panel's message) to the target. Hide() sends nothing.
//
// Threads: the public calls may be made from any thread but the panel window's own for
// the destructor; they lock the panel's window through its messenger, so they do nothing
// (and the queries answer as for a hidden panel) once the application has closed it. The hooks (SendMessage,
// SelectionChanged, WasHidden) and the filter run with the window locked: in the window's thread for what the
// user does there, in the calling thread for the public calls that show, hide or read a folder (Show, Hide,
// Refresh, SetPanelDirectory, SetRefFilter). A subclass must not be destroyed while the user may still act in
// its panel: hide it first.
class BFilePanel
{
public:
    // target: where the messages go (copied; nullptr: the application). directory: the
    // folder shown first (nullptr: the user's home folder, $HOME, or "/" when it is unset;
    // a folder that does not exist: the nearest one above it).
    // nodeFlavors: the kinds of entry an open panel chooses (0: B_FILE_NODE).
    // message: the message sent on confirmation (copied; nullptr: B_REFS_RECEIVED for an open
    // panel, B_SAVE_REQUESTED for a save panel). filter: consulted for every entry (not
    // owned; it must outlive the panel or be replaced). modal: the window blocks the
    // application's other windows while it is shown.
    BFilePanel(file_panel_mode mode = B_OPEN_PANEL, BMessenger* target = nullptr,
        const entry_ref* directory = nullptr, uint32 nodeFlavors = 0, bool allowMultipleSelection = true,
        BMessage* message = nullptr, BRefFilter* filter = nullptr, bool modal = false,
        bool hideWhenDone = true);
    // Closes the panel's window. Call it from a thread other than the panel window's.
    virtual ~BFilePanel();

    BFilePanel(const BFilePanel&) = delete;
    BFilePanel& operator=(const BFilePanel&) = delete;

    // Reads the folder again and shows the window (in front, focused).
    void Show();
    void Hide();
    bool IsShowing() const;

    // Hooks. SendMessage delivers a confirmation or cancel message (the default sends it
    // to `target`); the message is the panel's to delete after the call.
    virtual void SendMessage(const BMessenger* target, BMessage* message);
    // Called after the panel was hidden, however that happened.
    virtual void WasHidden();
    // Called after the selection in the list changed.
    virtual void SelectionChanged();

    // The panel's window; valid while the panel and the application exist.
    BWindow* Window() const;
    BMessenger Messenger() const;
    BRefFilter* RefFilter() const;
    file_panel_mode PanelMode() const { return fMode; }

    void SetTarget(BMessenger target);
    // The panel keeps a copy of `message`; nullptr returns to the default message.
    void SetMessage(BMessage* message);
    // Lists the folder again with the new filter (not owned).
    void SetRefFilter(BRefFilter* filter);
    // The text of the name field (save panels), selected, so that typing replaces it.
    void SetSaveText(const char* text);
    // Kit extension: gives the name typed in a save panel the extension of files of
    // `mimeType` ("x.png" becomes "x.jpg" for "image/jpeg"), as choosing a format in a save
    // dialog does. A name without the extension of a known type is left alone.
    void SetSaveTextType(const char* mimeType);
    void SetButtonLabel(file_panel_button button, const char* label);
    void SetHideWhenDone(bool hideWhenDone);
    bool HidesWhenDone() const;

    // Shows another folder. A path or ref that is not a folder is ignored.
    void SetPanelDirectory(const entry_ref* directory);
    void SetPanelDirectory(const BEntry* entry);
    void SetPanelDirectory(const BDirectory* directory);
    void SetPanelDirectory(const char* path);
    void GetPanelDirectory(entry_ref* directory) const;

    // Reads the folder shown again.
    void Refresh();

    // The selected entries of the list, one by one: B_OK and the next ref, then
    // B_ENTRY_NOT_FOUND after the last.
    void Rewind();
    status_t GetNextSelectedRef(entry_ref* ref);

private:
    friend class kit::FilePanelWindow;

    file_panel_mode fMode;
    kit::FilePanelWindow* fWindow;
    BMessenger fWindowMessenger;
    std::vector<entry_ref> fSelectionSnapshot;
    size_t fNextSelected = 0;
};
