// FilePanelWindow: the window of a BFilePanel, its views and everything the user does in
// it. BFilePanel's public calls lock this window and call it; the rest happens in the
// window's own thread.
#pragma once

#include "PoseView.h"

#include <EntryRef.h>
#include <FilePanel.h>
#include <Message.h>
#include <Messenger.h>
#include <Window.h>

#include <memory>
#include <string>
#include <vector>

class BButton;
class BScrollBar;
class BStringView;
class BTextControl;
class BView;

namespace kit {

class FilePanelWindow : public BWindow, private PoseView::Listener
{
public:
    FilePanelWindow(BFilePanel* panel, file_panel_mode mode, const std::string& folder, uint32 nodeFlavors,
        bool multipleSelection, bool modal);
    ~FilePanelWindow() override;

    // The window's state, read and changed with the window locked.
    // The panel is a dialog of the window it reports to (see BWindow::SetOwner).
    void SetTarget(BMessenger target);
    BMessenger Target() const { return fTarget; }
    void SetPanelMessage(const BMessage* message);
    void SetRefFilter(BRefFilter* filter);
    BRefFilter* RefFilter() const { return fFilter; }
    void SetHideWhenDone(bool hide) { fHideWhenDone = hide; }
    bool HidesWhenDone() const { return fHideWhenDone; }
    void SetSaveText(const char* text);
    void SetSaveTextType(const char* mimeType);
    void SetButtonLabel(file_panel_button button, const char* label);

    // Shows `folder` (an absolute path) and selects `selectName` in it; false, with
    // nothing changed, when it is not a folder.
    bool ShowFolder(const std::string& folder, const std::string& selectName = std::string());
    const std::string& Folder() const { return fFolder; }
    void Refresh();
    std::vector<entry_ref> SelectedRefs() const;
    // Shows the window afresh (the folder read again, the usual focus) or hides it and
    // tells the panel.
    void ShowPanel();
    void HidePanel();
    // Lets QuitRequested agree: the panel is being deleted.
    void AllowQuit() { fQuitAllowed = true; }

    void DispatchMessage(BMessage* message, BHandler* handler) override;
    void MessageReceived(BMessage* message) override;
    bool QuitRequested() override;

private:
    void PoseSelectionChanged() override;
    void PoseInvoked() override;
    void PoseGoUp() override;

    void _BuildViews(bool multipleSelection);
    FolderListing::Filter _ListingFilter();
    // Shows `folder`, or the nearest folder above it that exists.
    void _ShowNearestFolder(const std::string& folder);
    void _UpdateCount(status_t status);
    void _UpdateButtons();
    void _GoUp();
    void _OpenSelectedFolder();
    // The default button, Enter, or a double-click.
    void _Confirm(bool fromList);
    void _ConfirmOpen();
    void _ConfirmSave();
    void _SendSave(const std::string& folder, const std::string& name);
    void _Cancel();
    void _FolderFieldEntered();
    bool _IsChoosable(const FolderItem& item) const;
    void _ShowError(const std::string& text);
    void _Finish(BMessage* message);

    BFilePanel* fPanel;
    file_panel_mode fMode;
    uint32 fNodeFlavors;
    BMessenger fTarget;
    std::unique_ptr<BMessage> fMessage;
    BRefFilter* fFilter = nullptr;
    bool fHideWhenDone = true;
    bool fQuitAllowed = false;
    bool fShownBefore = false;
    bool fAskingToReplace = false; // the "already exists" question is open
    std::string fFolder;

    BView* fBackground = nullptr;
    BButton* fUpButton = nullptr;
    BTextControl* fFolderField = nullptr;
    PoseView* fPoseView = nullptr;
    BScrollBar* fHorizontal = nullptr;
    BScrollBar* fVertical = nullptr;
    BStringView* fCount = nullptr;
    BTextControl* fNameField = nullptr;
    BButton* fCancelButton = nullptr;
    BButton* fDefaultButton = nullptr;
};

} // namespace kit
