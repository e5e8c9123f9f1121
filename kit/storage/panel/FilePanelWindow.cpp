#include "FilePanelWindow.h"

#include "MimeGuess.h"

#include <Alert.h>
#include <AppDefs.h>
#include <Button.h>
#include <Directory.h>
#include <Entry.h>
#include <InterfaceDefs.h>
#include <Invoker.h>
#include <Node.h>
#include <OS.h>
#include <PathNames.h>
#include <ScrollBar.h>
#include <StorageDefs.h>
#include <StringView.h>
#include <TextControl.h>

#include <algorithm>
#include <cmath>
#include <sys/stat.h>

namespace kit {

namespace {

    enum : uint32 {
        kMsgCancel = 'fpCN',
        kMsgDefault = 'fpDF',
        kMsgUp = 'fpUP',
        kMsgReplaceAnswer = 'fpRA',
    };

    // The layout, in the background view's coordinates. Every gap is chosen so that the
    // list and its scroll bars can give up 10 pixels at the bottom while the buttons, the
    // count and the scroll bar below the list move up 10 and the name field moves down 10,
    // and a row of controls still fits between the scroll bar and the name field.
    constexpr float kMargin = 10;
    constexpr float kBottomMargin = 14; // below the buttons; the name field may move 10 into it
    constexpr float kRowGap = 12; // from the scroll bar below the list to the buttons
    constexpr float kListGap = 8; // from the folder row to the list
    constexpr float kButtonGap = 10;
    constexpr float kUpButtonWidth = 40;
    constexpr float kCountWidth = 110;
    constexpr float kNameFieldWidth = 240;

    const char* const kDefaultLabel[] = {"Open", "Save"};

} // namespace

FilePanelWindow::FilePanelWindow(BFilePanel* panel, file_panel_mode mode, const std::string& folder,
    uint32 nodeFlavors, bool multipleSelection, bool modal)
    : BWindow(BRect(100, 80, 100 + 559, 80 + 379), mode == B_SAVE_PANEL ? "Save" : "Open",
        B_TITLED_WINDOW_LOOK, modal ? B_MODAL_APP_WINDOW_FEEL : B_NORMAL_WINDOW_FEEL,
        B_NOT_ZOOMABLE | B_ASYNCHRONOUS_CONTROLS)
    , fPanel(panel)
    , fMode(mode)
    , fNodeFlavors(nodeFlavors != 0 ? nodeFlavors : uint32(B_FILE_NODE))
{
    SetPanelMessage(nullptr);
    _BuildViews(mode == B_OPEN_PANEL && multipleSelection);
    _ShowNearestFolder(folder);
}

FilePanelWindow::~FilePanelWindow() = default;

void FilePanelWindow::_BuildViews(bool multipleSelection)
{
    const BRect bounds = Bounds();
    fBackground = new BView(bounds, "background", B_FOLLOW_ALL, 0);
    fBackground->SetViewColor(ui_color(B_PANEL_BACKGROUND_COLOR));
    AddChild(fBackground);

    // The folder row: the way up, and the folder's path.
    fUpButton = new BButton(BRect(kMargin, kMargin, kMargin + kUpButtonWidth - 1, kMargin - 1), "up button",
        "Up", new BMessage(kMsgUp), B_FOLLOW_LEFT | B_FOLLOW_TOP);
    fBackground->AddChild(fUpButton);
    const BRect up = fUpButton->Frame();
    fFolderField = new BTextControl(BRect(up.right + kButtonGap, up.top, bounds.right - kMargin, up.top - 1),
        "folder field", "Folder:", "", nullptr, B_FOLLOW_LEFT_RIGHT | B_FOLLOW_TOP);
    fFolderField->SetDivider(std::ceil(fFolderField->StringWidth("Folder:")) + 8);
    fFolderField->MoveBy(0, std::floor((up.Height() - fFolderField->Frame().Height()) / 2));
    const float folderRowBottom = std::max(up.bottom, fFolderField->Frame().bottom);

    // The buttons, from the bottom right corner.
    fDefaultButton = new BButton(BRect(0, 0, -1, -1), "default button", kDefaultLabel[fMode],
        new BMessage(kMsgDefault), B_FOLLOW_RIGHT | B_FOLLOW_BOTTOM);
    fCancelButton = new BButton(BRect(0, 0, -1, -1), "cancel button", "Cancel", new BMessage(kMsgCancel),
        B_FOLLOW_RIGHT | B_FOLLOW_BOTTOM);
    float width = 0;
    float height = 0;
    fDefaultButton->GetPreferredSize(&width, &height);
    const float buttonBottom = bounds.bottom - kBottomMargin;
    const float buttonTop = buttonBottom - height;
    fDefaultButton->MoveTo(bounds.right - kMargin - width, buttonTop);
    fDefaultButton->ResizeTo(width, height);
    fCancelButton->GetPreferredSize(&width, &height);
    fCancelButton->MoveTo(fDefaultButton->Frame().left - kButtonGap - 1 - width, buttonTop);
    fCancelButton->ResizeTo(width, height);

    // The list with its scroll bars, and the count left of the horizontal one.
    const float scrollBottom = buttonTop - kRowGap;
    const float scrollTop = scrollBottom - B_H_SCROLL_BAR_HEIGHT;
    const float listRight = bounds.right - kMargin - B_V_SCROLL_BAR_WIDTH - 1;
    const BRect listFrame(kMargin, folderRowBottom + kListGap, listRight, scrollTop - 1);
    fPoseView = new PoseView(listFrame, this, multipleSelection, B_FOLLOW_ALL);
    fVertical = new BScrollBar(
        BRect(listRight + 1, listFrame.top, listRight + 1 + B_V_SCROLL_BAR_WIDTH, listFrame.bottom),
        "VScrollBar", fPoseView, 0, 0, B_VERTICAL);
    fVertical->SetResizingMode(B_FOLLOW_RIGHT | B_FOLLOW_TOP_BOTTOM);
    fCount = new BStringView(BRect(kMargin, scrollTop, kMargin + kCountWidth - 1, scrollBottom), "CountVw",
        "", B_FOLLOW_LEFT | B_FOLLOW_BOTTOM);
    fHorizontal = new BScrollBar(BRect(kMargin + kCountWidth, scrollTop, listRight, scrollBottom),
        "HScrollBar", fPoseView, 0, 0, B_HORIZONTAL);
    fHorizontal->SetResizingMode(B_FOLLOW_LEFT_RIGHT | B_FOLLOW_BOTTOM);

    // The name field sits level with the buttons, left of them.
    if (fMode == B_SAVE_PANEL) {
        fNameField = new BTextControl(BRect(kMargin, buttonTop, kMargin + kNameFieldWidth - 1, buttonTop - 1),
            "text view", "Name:", "", nullptr, B_FOLLOW_LEFT | B_FOLLOW_BOTTOM);
        fNameField->SetDivider(std::ceil(fNameField->StringWidth("Name:")) + 8);
        fNameField->MoveBy(
            0, std::floor((fDefaultButton->Frame().Height() - fNameField->Frame().Height()) / 2));
    }

    // Tree order is the order of keyboard navigation.
    fBackground->AddChild(fFolderField);
    fBackground->AddChild(fPoseView);
    fBackground->AddChild(fVertical);
    fBackground->AddChild(fHorizontal);
    fBackground->AddChild(fCount);
    if (fNameField != nullptr)
        fBackground->AddChild(fNameField);
    fBackground->AddChild(fCancelButton);
    fBackground->AddChild(fDefaultButton);
    fDefaultButton->MakeDefault(true);
    fPoseView->SetScrollBars(fHorizontal, fVertical);

    // Small enough to be moved out of the way, large enough that nothing overlaps.
    const float bottomRowLeft
        = fNameField != nullptr ? fNameField->Frame().right + kButtonGap : kMargin + kCountWidth;
    const float minWidth = bottomRowLeft + (bounds.right - fCancelButton->Frame().left);
    SetSizeLimits(std::max(minWidth, 300.0f), 10000,
        listFrame.top + 4 * fPoseView->RowHeight() + (bounds.bottom - listFrame.bottom), 10000);
}

void FilePanelWindow::SetPanelMessage(const BMessage* message)
{
    if (message != nullptr)
        fMessage = std::make_unique<BMessage>(*message);
    else
        fMessage = std::make_unique<BMessage>(
            fMode == B_SAVE_PANEL ? uint32(B_SAVE_REQUESTED) : uint32(B_REFS_RECEIVED));
}

void FilePanelWindow::SetTarget(BMessenger target)
{
    fTarget = target;
    // Only the window's server id is read, which stays the same for its whole life.
    BLooper* looper = nullptr;
    target.Target(&looper);
    SetOwner(dynamic_cast<BWindow*>(looper));
}

void FilePanelWindow::SetSaveTextType(const char* mimeType)
{
    if (fNameField == nullptr)
        return;
    const std::string name = fNameField->Text();
    const std::string renamed = NameForType(name, mimeType);
    if (renamed != name)
        fNameField->SetText(renamed.c_str());
}

void FilePanelWindow::SetRefFilter(BRefFilter* filter)
{
    fFilter = filter;
    Refresh();
}

void FilePanelWindow::SetSaveText(const char* text)
{
    if (fNameField == nullptr)
        return;
    fNameField->SetText(text != nullptr ? text : "");
    fNameField->Select(0, fNameField->TextLength());
}

void FilePanelWindow::SetButtonLabel(file_panel_button button, const char* label)
{
    BButton* target = button == B_CANCEL_BUTTON ? fCancelButton : fDefaultButton;
    target->SetLabel(label);
}

FolderListing::Filter FilePanelWindow::_ListingFilter()
{
    if (fFilter == nullptr)
        return FolderListing::Filter();
    BRefFilter* filter = fFilter;
    return [filter](const std::string& folder, const FolderItem& item, const struct stat& st) {
        entry_ref ref(folder, item.name);
        BNode node(&ref);
        struct stat copy = st;
        return filter->Filter(&ref, &node, &copy, GuessMimeType(item.name, item.isFolder, item.isLink));
    };
}

bool FilePanelWindow::ShowFolder(const std::string& folder, const std::string& selectName)
{
    const std::string path = NormalizePath(folder);
    struct stat st
    {
    };
    if (path.empty() || stat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
        return false;
    fFolder = path;
    const status_t status = fPoseView->ShowFolder(fFolder, _ListingFilter(), selectName);
    fFolderField->SetText(fFolder.c_str());
    _UpdateCount(status);
    _UpdateButtons();
    return true;
}

void FilePanelWindow::Refresh()
{
    // Keep the first selected entry selected when it is still there.
    std::string keep;
    const int32 row = fPoseView->Selection().NextSelected();
    if (const FolderItem* item = fPoseView->Listing().ItemAt(row))
        keep = item->name;
    if (!ShowFolder(fFolder, keep))
        _ShowNearestFolder(fFolder); // the folder went away
}

void FilePanelWindow::_ShowNearestFolder(const std::string& folder)
{
    std::string path = NormalizePath(folder);
    if (path.empty())
        path = "/";
    while (!ShowFolder(path) && path != "/")
        path = ParentPath(path);
}

void FilePanelWindow::_UpdateCount(status_t status)
{
    std::string text;
    if (status == B_OK) {
        const int32 count = fPoseView->Listing().CountItems();
        text = std::to_string(count) + (fPoseView->Listing().Truncated() ? "+" : "")
            + (count == 1 ? " item" : " items");
    } else if (status == B_PERMISSION_DENIED) {
        text = "Can't read folder";
    } else {
        text = "Folder unreadable";
    }
    fCount->SetText(text.c_str());
}

void FilePanelWindow::_UpdateButtons()
{
    fUpButton->SetEnabled(fFolder != "/");
    if (fMode == B_OPEN_PANEL)
        fDefaultButton->SetEnabled(fPoseView->Selection().CountSelected() > 0);
}

std::vector<entry_ref> FilePanelWindow::SelectedRefs() const
{
    std::vector<entry_ref> refs;
    const ListSelection& selection = fPoseView->Selection();
    for (int32 row = selection.NextSelected(); row >= 0; row = selection.NextSelected(row + 1))
        refs.emplace_back(fFolder, fPoseView->Listing().ItemAt(row)->name);
    return refs;
}

void FilePanelWindow::ShowPanel()
{
    Refresh();
    if (fNameField != nullptr) {
        fNameField->MakeFocus(true);
        fNameField->Select(0, fNameField->TextLength());
    } else {
        fPoseView->MakeFocus(true);
    }
    if (!fShownBefore) {
        // Later showings keep the place the user gave the window.
        CenterOnScreen();
        fShownBefore = true;
    }
    if (IsHidden())
        Show();
    Activate(true);
}

void FilePanelWindow::HidePanel()
{
    if (IsHidden())
        return;
    Hide();
    fPanel->WasHidden();
}

bool FilePanelWindow::QuitRequested()
{
    // Asked from another thread, it is the application quitting, which the panel must not hold
    // up; asked on its own thread, it is the close box, which cancels: the window lives as long
    // as its panel.
    if (fQuitAllowed || find_thread(nullptr) != Thread())
        return true;
    _Cancel();
    return false;
}

void FilePanelWindow::DispatchMessage(BMessage* message, BHandler* handler)
{
    // Keys for an open menu of the panel (its handler is the menu's) are the menu's own:
    // Escape there closes the menu, not the panel.
    if (message->what == B_KEY_DOWN && (handler == this || handler == nullptr)) {
        const char* bytes = nullptr;
        int32 modifiers = 0;
        message->FindInt32("modifiers", &modifiers);
        if (message->FindString("bytes", &bytes) == B_OK && bytes != nullptr) {
            const uint8 key = uint8(bytes[0]);
            if (key == B_ESCAPE) {
                _Cancel();
                return;
            }
            if (key == B_UP_ARROW && (modifiers & B_OPTION_KEY) != 0) {
                _GoUp();
                return;
            }
            if (key == B_ENTER && CurrentFocus() == fFolderField) {
                // Enter in the path field goes there instead of pressing the default button.
                _FolderFieldEntered();
                return;
            }
            if (key == B_ENTER && CurrentFocus() == fPoseView) {
                _Confirm(true);
                return;
            }
        }
    }
    BWindow::DispatchMessage(message, handler);
}

void FilePanelWindow::MessageReceived(BMessage* message)
{
    switch (message->what) {
    case kMsgCancel:
        _Cancel();
        break;
    case kMsgDefault:
        _Confirm(false);
        break;
    case kMsgUp:
        _GoUp();
        break;
    case kMsgReplaceAnswer: {
        fAskingToReplace = false;
        int32 which = -1;
        std::string folder;
        std::string name;
        if (message->FindInt32("which", &which) == B_OK && which == 1
            && message->FindString("folder", &folder) == B_OK && message->FindString("name", &name) == B_OK)
            _SendSave(folder, name);
        break;
    }
    default:
        BWindow::MessageReceived(message);
        break;
    }
}

void FilePanelWindow::PoseSelectionChanged()
{
    _UpdateButtons();
    if (fNameField != nullptr && fPoseView->IsFocus()) {
        // Choosing a file in a save panel offers its name.
        const ListSelection& selection = fPoseView->Selection();
        const FolderItem* item = fPoseView->Listing().ItemAt(selection.NextSelected());
        if (selection.CountSelected() == 1 && item != nullptr && !item->isFolder)
            fNameField->SetText(item->name.c_str());
    }
    fPanel->SelectionChanged();
}

void FilePanelWindow::PoseInvoked()
{
    _Confirm(true);
}

void FilePanelWindow::PoseGoUp()
{
    _GoUp();
}

void FilePanelWindow::_GoUp()
{
    if (fFolder == "/")
        return;
    const std::string child = LeafName(fFolder);
    ShowFolder(ParentPath(fFolder), child);
}

bool FilePanelWindow::_IsChoosable(const FolderItem& item) const
{
    if (item.isFolder)
        return (fNodeFlavors & B_DIRECTORY_NODE) != 0;
    return (fNodeFlavors & (B_FILE_NODE | B_SYMLINK_NODE)) != 0;
}

void FilePanelWindow::_OpenSelectedFolder()
{
    const FolderItem* item = fPoseView->Listing().ItemAt(fPoseView->Selection().NextSelected());
    if (item != nullptr && item->isFolder)
        ShowFolder(JoinPath(fFolder, item->name));
}

void FilePanelWindow::_Confirm(bool fromList)
{
    const ListSelection& selection = fPoseView->Selection();
    const FolderItem* first = fPoseView->Listing().ItemAt(selection.NextSelected());
    // A lone folder is opened rather than chosen, unless folders are what an open panel
    // chooses; in a save panel, only while the list has the focus.
    const bool loneFolder = selection.CountSelected() == 1 && first != nullptr && first->isFolder;
    if (loneFolder && fMode == B_OPEN_PANEL && !_IsChoosable(*first)) {
        _OpenSelectedFolder();
        return;
    }
    if (loneFolder && fMode == B_SAVE_PANEL && (fromList || fPoseView->IsFocus())) {
        _OpenSelectedFolder();
        return;
    }
    if (fMode == B_OPEN_PANEL)
        _ConfirmOpen();
    else
        _ConfirmSave();
}

void FilePanelWindow::_ConfirmOpen()
{
    BMessage message(*fMessage);
    const ListSelection& selection = fPoseView->Selection();
    int32 chosen = 0;
    for (int32 row = selection.NextSelected(); row >= 0; row = selection.NextSelected(row + 1)) {
        const FolderItem* item = fPoseView->Listing().ItemAt(row);
        if (!_IsChoosable(*item))
            continue;
        const entry_ref ref(fFolder, item->name);
        message.AddRef("refs", &ref);
        chosen++;
    }
    if (chosen > 0)
        _Finish(&message);
}

void FilePanelWindow::_ConfirmSave()
{
    // A second Save while the question is open would ask again and save twice.
    if (fAskingToReplace)
        return;
    const std::string name = fNameField->Text();
    if (name.empty()) {
        _ShowError("Please type a name for the file.");
        return;
    }
    if (name.find('/') != std::string::npos) {
        _ShowError("The name \"" + name + "\" contains a \"/\". File names can't contain \"/\".");
        return;
    }
    if (name == "." || name == "..") {
        _ShowError("\"" + name + "\" can't be used as a file name.");
        return;
    }
    if (name.size() >= B_FILE_NAME_LENGTH) {
        _ShowError("The name is too long. File names can have at most "
            + std::to_string(B_FILE_NAME_LENGTH - 1) + " bytes.");
        return;
    }
    const std::string path = JoinPath(fFolder, name);
    struct stat st
    {
    };
    if (stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
        // Typing a folder's name goes into it, as choosing it in the list would.
        ShowFolder(path);
        fNameField->SetText("");
        return;
    }
    if (lstat(path.c_str(), &st) == 0) {
        BMessage* answer = new BMessage(kMsgReplaceAnswer);
        answer->AddString("folder", fFolder);
        answer->AddString("name", name);
        BAlert* alert = new BAlert("", (name + " already exists. Do you want to replace it?").c_str(),
            "Cancel", "Replace", nullptr, B_WIDTH_AS_USUAL, B_WARNING_ALERT);
        alert->SetShortcut(0, B_ESCAPE);
        fAskingToReplace = true;
        alert->Go(new BInvoker(answer, this));
        return;
    }
    _SendSave(fFolder, name);
}

void FilePanelWindow::_SendSave(const std::string& folder, const std::string& name)
{
    entry_ref directory;
    BEntry entry(folder.c_str());
    if (entry.GetRef(&directory) != B_OK)
        return;
    BMessage message(*fMessage);
    message.AddRef("directory", &directory);
    message.AddString("name", name);
    _Finish(&message);
}

void FilePanelWindow::_Finish(BMessage* message)
{
    fPanel->SendMessage(&fTarget, message);
    if (fHideWhenDone)
        HidePanel();
}

void FilePanelWindow::_Cancel()
{
    BMessage cancel(B_CANCEL);
    cancel.AddInt32("old_what", int32(fMessage->what));
    HidePanel();
    fPanel->SendMessage(&fTarget, &cancel);
}

void FilePanelWindow::_FolderFieldEntered()
{
    std::string typed = fFolderField->Text();
    if (typed == "~" || typed.starts_with("~/")) {
        const char* home = getenv("HOME");
        typed = std::string(home != nullptr ? home : "/") + typed.substr(1);
    }
    const std::string path = NormalizePath(typed.starts_with("/") ? typed : JoinPath(fFolder, typed));
    if (ShowFolder(path)) {
        fPoseView->MakeFocus(true);
        return;
    }
    // A file's path shows its folder with the file chosen.
    struct stat st
    {
    };
    if (!path.empty() && lstat(path.c_str(), &st) == 0 && ShowFolder(ParentPath(path), LeafName(path))) {
        if (fNameField != nullptr)
            fNameField->SetText(LeafName(path).c_str());
        fPoseView->MakeFocus(true);
        return;
    }
    _ShowError("There is no folder \"" + typed + "\".");
    fFolderField->SetText(fFolder.c_str());
}

void FilePanelWindow::_ShowError(const std::string& text)
{
    BAlert* alert = new BAlert("", text.c_str(), "OK", nullptr, nullptr, B_WIDTH_AS_USUAL, B_STOP_ALERT);
    alert->Go(nullptr);
}

} // namespace kit
