/*
 * Drives two file panels from two buttons and reports the outcome in a label. Button messages show
 * a panel; the panels, whose target is this window, answer with their own message codes, and
 * MessageReceived turns each answer into text. Both panels are built once in the constructor and
 * shown again on each press.
 */
#include "PanelDemoWindow.h"

#include <AppDefs.h>
#include <Button.h>
#include <FilePanel.h>
#include <Message.h>
#include <PathNames.h>
#include <StringView.h>

#include <string>

namespace {

enum : uint32 {
    kMsgShowOpen = 'pdOP',
    kMsgShowSave = 'pdSV',
    kMsgOpened = 'pdOD',
    kMsgSaved = 'pdSD',
};

} // namespace

PanelDemoWindow::PanelDemoWindow()
    : BWindow(BRect(80, 80, 80 + 499, 80 + 99), "Panel demo", B_TITLED_WINDOW, B_QUIT_ON_WINDOW_CLOSE)
{
    BView* background = new BView(Bounds(), "background", B_FOLLOW_ALL, 0);
    background->SetViewColor(ui_color(B_PANEL_BACKGROUND_COLOR));
    AddChild(background);
    background->AddChild(new BButton(BRect(10, 10, 109, 9), "open", "Open...", new BMessage(kMsgShowOpen)));
    background->AddChild(new BButton(BRect(120, 10, 219, 9), "save", "Save...", new BMessage(kMsgShowSave)));
    fResult = new BStringView(BRect(10, 60, 489, 80), "result", "Nothing chosen yet.", B_FOLLOW_LEFT_RIGHT);
    background->AddChild(fResult);

    // Both panels get this messenger as their target, so their answers arrive in this window's
    // MessageReceived.
    BMessenger self(this);
    BMessage opened(kMsgOpened);
    // The true allows several files to be chosen at once, which is why the kMsgOpened case loops
    // over "refs"; the save panel passes false.
    fOpenPanel = std::make_unique<BFilePanel>(B_OPEN_PANEL, &self, nullptr, 0, true, &opened);
    BMessage saved(kMsgSaved);
    fSavePanel = std::make_unique<BFilePanel>(B_SAVE_PANEL, &self, nullptr, 0, false, &saved);
}

// Defined here because destroying the unique_ptrs needs the full BFilePanel type, which the header
// only declares.
PanelDemoWindow::~PanelDemoWindow() = default;

void PanelDemoWindow::MessageReceived(BMessage* message)
{
    switch (message->what) {
    case kMsgShowOpen:
        fOpenPanel->Show();
        break;
    case kMsgShowSave:
        fSavePanel->Show();
        break;
    case kMsgOpened: {
        std::string text = "Open:";
        entry_ref ref;
        // FindRef fails at the first index past the end, which stops the loop. Files a and b give
        // "Open: a b".
        for (int32 i = 0; message->FindRef("refs", i, &ref) == B_OK; i++)
            text += " " + ref.name;
        fResult->SetText(text.c_str());
        break;
    }
    case kMsgSaved: {
        entry_ref directory;
        std::string folder;
        const char* name = nullptr;
        // The order matters: the path is looked up only after the ref has been filled in, and the
        // label changes only if all three steps succeed.
        if (message->FindRef("directory", &directory) == B_OK && kit::PathFromRef(&directory, &folder) == B_OK
            && message->FindString("name", &name) == B_OK)
            fResult->SetText(("Save: " + kit::JoinPath(folder, name)).c_str());
        break;
    }
    // Either panel can send this, and the text does not tell which one did.
    case B_CANCEL:
        fResult->SetText("Cancelled.");
        break;
    default:
        BWindow::MessageReceived(message);
        break;
    }
}
