#include "FilePanel.h"

#include "FilePanelWindow.h"

#include <Application.h>
#include <Autolock.h>
#include <Directory.h>
#include <Entry.h>
#include <Path.h>
#include <PathNames.h>

#include <cstdlib>

namespace {

std::string HomeFolder()
{
    const char* home = getenv("HOME");
    return home != NULL && home[0] == '/' ? std::string(home) : std::string("/");
}

}  // namespace

BFilePanel::BFilePanel(file_panel_mode mode, BMessenger* target, const entry_ref* directory, uint32 nodeFlavors,
                       bool allowMultipleSelection, BMessage* message, BRefFilter* filter, bool modal,
                       bool hideWhenDone)
    : fMode(mode)
{
    std::string folder = HomeFolder();
    std::string path;
    if (directory != NULL && kit::PathFromRef(directory, &path) == B_OK)
        folder = path;
    fWindow = new kit::FilePanelWindow(this, mode, folder, nodeFlavors, allowMultipleSelection, modal);
    fWindowMessenger = BMessenger(fWindow);
    fWindow->SetTarget(target != NULL ? *target : be_app_messenger);
    fWindow->SetPanelMessage(message);
    fWindow->SetHideWhenDone(hideWhenDone);
    if (filter != NULL)
        fWindow->SetRefFilter(filter);
}

BFilePanel::~BFilePanel()
{
    if (fWindow->Lock()) {
        fWindow->AllowQuit();
        fWindow->Quit();
    }
}

void BFilePanel::Show()
{
    BAutolock lock(fWindow);
    fWindow->ShowPanel();
}

void BFilePanel::Hide()
{
    BAutolock lock(fWindow);
    fWindow->HidePanel();
}

bool BFilePanel::IsShowing() const
{
    BAutolock lock(fWindow);
    return !fWindow->IsHidden();
}

void BFilePanel::SendMessage(const BMessenger* target, BMessage* message)
{
    if (target != NULL)
        target->SendMessage(message);
}

void BFilePanel::WasHidden() {}

void BFilePanel::SelectionChanged() {}

BWindow* BFilePanel::Window() const
{
    return fWindow;
}

BMessenger BFilePanel::Messenger() const
{
    BAutolock lock(fWindow);
    return fWindow->Target();
}

BRefFilter* BFilePanel::RefFilter() const
{
    BAutolock lock(fWindow);
    return fWindow->RefFilter();
}

void BFilePanel::SetTarget(BMessenger target)
{
    BAutolock lock(fWindow);
    fWindow->SetTarget(target);
}

void BFilePanel::SetMessage(BMessage* message)
{
    BAutolock lock(fWindow);
    fWindow->SetPanelMessage(message);
}

void BFilePanel::SetRefFilter(BRefFilter* filter)
{
    BAutolock lock(fWindow);
    fWindow->SetRefFilter(filter);
}

void BFilePanel::SetSaveText(const char* text)
{
    BAutolock lock(fWindow);
    fWindow->SetSaveText(text);
}

void BFilePanel::SetButtonLabel(file_panel_button button, const char* label)
{
    BAutolock lock(fWindow);
    fWindow->SetButtonLabel(button, label);
}

void BFilePanel::SetHideWhenDone(bool hideWhenDone)
{
    BAutolock lock(fWindow);
    fWindow->SetHideWhenDone(hideWhenDone);
}

bool BFilePanel::HidesWhenDone() const
{
    BAutolock lock(fWindow);
    return fWindow->HidesWhenDone();
}

void BFilePanel::SetPanelDirectory(const entry_ref* directory)
{
    std::string path;
    if (directory == NULL || kit::PathFromRef(directory, &path) != B_OK)
        return;
    SetPanelDirectory(path.c_str());
}

void BFilePanel::SetPanelDirectory(const BEntry* entry)
{
    BPath path;
    if (entry == NULL || entry->GetPath(&path) != B_OK)
        return;
    SetPanelDirectory(path.Path());
}

void BFilePanel::SetPanelDirectory(const BDirectory* directory)
{
    BEntry entry;
    if (directory == NULL || directory->GetEntry(&entry) != B_OK)
        return;
    SetPanelDirectory(&entry);
}

void BFilePanel::SetPanelDirectory(const char* path)
{
    if (path == NULL)
        return;
    BAutolock lock(fWindow);
    fWindow->ShowFolder(path);
}

void BFilePanel::GetPanelDirectory(entry_ref* directory) const
{
    if (directory == NULL)
        return;
    BAutolock lock(fWindow);
    BEntry entry(fWindow->Folder().c_str());
    if (entry.GetRef(directory) != B_OK)
        *directory = entry_ref();
}

void BFilePanel::Refresh()
{
    BAutolock lock(fWindow);
    fWindow->Refresh();
}

void BFilePanel::Rewind()
{
    BAutolock lock(fWindow);
    fSelectionSnapshot = fWindow->SelectedRefs();
    fNextSelected = 0;
}

status_t BFilePanel::GetNextSelectedRef(entry_ref* ref)
{
    if (ref == NULL)
        return B_BAD_VALUE;
    if (fNextSelected >= fSelectionSnapshot.size())
        return B_ENTRY_NOT_FOUND;
    *ref = fSelectionSnapshot[fNextSelected++];
    return B_OK;
}
