/*
 * Extends the standard save panel by rearranging its controls, found by name, and adding a format
 * menu and a settings button. The panel is also a handler inside its own window, so choices in the
 * menu and clicks on the button arrive in MessageReceived. The marked menu item is the single
 * record of the chosen format: the message sent on saving, the extension of the typed name and the
 * settings window are all derived from it. The message is rebuilt at each choice, so the receiver
 * of the save learns the format from its fields.
 */
#include "TranslatorSavePanel.h"

#include <cstdio>
#include <cstring>

#include <Alert.h>
#include <Button.h>
#include <Font.h>
#include <TranslatorRoster.h>

#include "SvgSave.h"
#include "clsApp.h"

// `id` and `format` together name one output of one translator; both travel in the save message.
TranslatorMenuItem::TranslatorMenuItem(const char* name, BMessage* message, translator_id id, uint32 format)
    : BMenuItem(name, message)
    , id(id)
    , format(format)
{
}

TranslatorMenuItem::~TranslatorMenuItem() { }

TranslatorSavePanel::TranslatorSavePanel(const char* name, BMessenger* target, entry_ref* start_directory,
    uint32 node_flavors, bool allow_multiple_selection, BMessage* message, BRefFilter* filter, bool modal,
    bool hide_when_done)
    : BFilePanel(B_SAVE_PANEL, target, start_directory, node_flavors, allow_multiple_selection, message,
        filter, modal, hide_when_done)
    , BHandler(name)
    , configwindow(nullptr)
    , formatpopupmenu(nullptr)
    , formatmenufield(nullptr)
    , what(message != nullptr ? message->what : 0)
{
    // The window must stay locked while its views are changed, so each way out after this point
    // unlocks it. If it can't be locked, the panel stays a plain save panel and `formatpopupmenu`
    // stays null.
    BWindow* window = Window();
    if (window == nullptr || !window->Lock())
        return;
    window->SetTitle("Save Image");

    // The controls are known only by their view names, so each lookup may give null and each is
    // checked before use.
    BView* background = window->ChildAt(0);
    BView* poseView = background != nullptr ? background->FindView("PoseView") : nullptr;
    BView* cancel = background != nullptr ? background->FindView("cancel button") : nullptr;
    BView* confirm = background != nullptr ? background->FindView("default button") : nullptr;
    BView* hscroll = background != nullptr ? background->FindView("HScrollBar") : nullptr;
    BView* vscroll = background != nullptr ? background->FindView("VScrollBar") : nullptr;
    BView* count = background != nullptr ? background->FindView("CountVw") : nullptr;
    BView* textview = background != nullptr ? background->FindView("text view") : nullptr;
    // The file list gives up 10 pixels of height, what lies below it moves up by as much, and the
    // text view moves down.
    if (poseView != nullptr)
        poseView->ResizeBy(0, -10);
    if (cancel != nullptr)
        cancel->MoveBy(0, -10);
    if (confirm != nullptr)
        confirm->MoveBy(0, -10);
    if (hscroll != nullptr)
        hscroll->MoveBy(0, -10);
    if (vscroll != nullptr)
        vscroll->ResizeBy(0, -10);
    if (count != nullptr)
        count->MoveBy(0, -10);
    if (textview != nullptr)
        textview->MoveBy(0, 10);

    // This has to come before any SetTarget(this): a handler that belongs to no looper can't be a
    // message target, and both the button and the items of BuildMenu aim at this panel.
    window->AddHandler(this);

    // These three anchor the added controls: the button is placed from `cancel`, the menu field
    // from the other two. Finding `cancel` also proves that `background` isn't null, so it is used
    // unchecked below.
    if (cancel == nullptr || textview == nullptr || hscroll == nullptr) {
        std::printf("Couldn't find necessary controls.\n");
        std::fflush(stdout);
        window->Unlock();
        return;
    }

    // The button sits 10 pixels left of Cancel and is as wide as its label plus 20, but at least
    // 75: a label of 50 gives 75, one of 60 gives 80.
    BRect settingsFrame = cancel->Frame();
    settingsFrame.right = settingsFrame.left - 10;
    float width = be_plain_font->StringWidth("Settings...") + 20;
    settingsFrame.left = settingsFrame.right - (width > 75 ? width : 75);
    BButton* settings = new BButton(settingsFrame, "Settings", "Settings...", new BMessage(SAVE_SETTINGS),
        B_FOLLOW_RIGHT | B_FOLLOW_BOTTOM, B_WILL_DRAW | B_NAVIGABLE);
    background->AddChild(settings);
    settings->SetTarget(this, nullptr);

    BuildMenu();

    BRect fieldFrame = textview->Frame();
    fieldFrame.top = hscroll->Frame().bottom + 5;
    fieldFrame.bottom = fieldFrame.top + 10;
    formatmenufield = new BMenuField(fieldFrame, "FormatMenuField", "Format:", formatpopupmenu,
        B_FOLLOW_LEFT | B_FOLLOW_BOTTOM, B_WILL_DRAW | B_NAVIGABLE);
    background->AddChild(formatmenufield);
    formatmenufield->SetDivider(be_plain_font->StringWidth("Format:") + 7);

    // Needs the menu built and its first item marked, so that a save without touching the menu
    // already carries a format.
    _InstallMessage();

    BRect bounds = window->Bounds();
    // Room for the text view, a gap of 10, and all from the settings button to the right edge.
    // With the text view ending at 150, the button starting at 200 and a right bound of 400, that
    // is 150 + 10 + 200 = 360.
    float min_window_width = textview->Frame().right + 10 + (bounds.right - settings->Frame().left);
    window->SetSizeLimits(min_window_width, 10000, 250, 10000);
    if (bounds.IntegerWidth() + 1 < min_window_width)
        window->ResizeTo(min_window_width, 300);

    window->Unlock();
}

TranslatorSavePanel::~TranslatorSavePanel() { }

// After a new choice the save message is replaced first, then the typed name is adjusted to the
// format.
void TranslatorSavePanel::MessageReceived(BMessage* message)
{
    switch (message->what) {
    case SAVE_FORMAT_CHOSEN:
        _InstallMessage();
        _MatchNameToFormat();
        break;
    case SAVE_SETTINGS:
        TranslatorSettings();
        break;
    default:
        BHandler::MessageReceived(message);
        break;
    }
}

// Null before the menu exists or when nothing is marked; callers must check.
TranslatorMenuItem* TranslatorSavePanel::GetCurrentMenuItem()
{
    if (formatpopupmenu == nullptr)
        return nullptr;
    return dynamic_cast<TranslatorMenuItem*>(formatpopupmenu->FindMarked());
}

void TranslatorSavePanel::BuildMenu()
{
    // Radio mode keeps a single item marked, which GetCurrentMenuItem relies on; the second flag
    // shows the marked item's label in the field.
    formatpopupmenu = new BPopUpMenu("FormatPopUpMenu", true, true, B_ITEMS_IN_COLUMN);

    BTranslatorRoster* roster = BTranslatorRoster::Default();
    translator_id* translators = nullptr;
    int32 count = 0;
    roster->GetAllTranslators(&translators, &count);
    for (int32 i = 0; i < count; i++) {
        const translation_format* formats = nullptr;
        int32 formatCount = 0;
        if (roster->GetOutputFormats(translators[i], &formats, &formatCount) != B_OK)
            continue;
        for (int32 f = 0; f < formatCount; f++) {
            // Skips formats outside the bitmap group and the raw bitmap stream itself. The `break`
            // below stops at the first format left, so a translator with several file formats is
            // listed with one, and one with none is not listed.
            if (formats[f].group != B_TRANSLATOR_BITMAP || formats[f].type == B_TRANSLATOR_BITMAP)
                continue;
            TranslatorMenuItem* item = new TranslatorMenuItem(
                formats[f].name, new BMessage(SAVE_FORMAT_CHOSEN), translators[i], formats[f].type);
            item->SetTarget(this);
            formatpopupmenu->AddItem(item);
            break;
        }
    }
    delete[] translators;

    // The vector format comes last; the save writes it from the layers' recipes.
    TranslatorMenuItem* svg = new TranslatorMenuItem("SVG", new BMessage(SAVE_FORMAT_CHOSEN), 0, SVG_FORMAT);
    svg->SetTarget(this);
    formatpopupmenu->AddItem(svg);

    // With no usable translator the first item is SVG, so something is marked in any case.
    if (BMenuItem* first = formatpopupmenu->ItemAt(0))
        first->SetMarked(true);
}

void TranslatorSavePanel::_InstallMessage()
{
    // Starts from the saved `what` with no fields, so those of an earlier choice never pile up.
    BMessage message(what);
    if (TranslatorMenuItem* item = GetCurrentMenuItem()) {
        message.AddData("translator_id", B_RAW_TYPE, &item->id, sizeof(item->id), true, 1);
        message.AddInt32("translator_format", int32(item->format));
    }
    SetMessage(&message);
}

// Looks up the item's format again among its translator's outputs to get the MIME type, which the
// menu item doesn't keep. Without a match the name stays as typed.
void TranslatorSavePanel::_MatchNameToFormat()
{
    TranslatorMenuItem* item = GetCurrentMenuItem();
    const translation_format* formats = nullptr;
    int32 count = 0;
    if (item == nullptr || BTranslatorRoster::Default()->GetOutputFormats(item->id, &formats, &count) != B_OK)
        return;
    for (int32 i = 0; i < count; i++) {
        if (formats[i].type == item->format) {
            SetSaveTextType(formats[i].MIME);
            return;
        }
    }
}

void TranslatorSavePanel::TranslatorSettings()
{
    TranslatorMenuItem* item = GetCurrentMenuItem();
    if (item == nullptr)
        return;

    // A starting size of 240 by 240 pixels; the translator may change `rect`, and both window and
    // view then follow it.
    BRect rect(0, 0, 239, 239);
    BView* view = nullptr;
    status_t result = BTranslatorRoster::Default()->MakeConfigurationView(item->id, nullptr, &view, &rect);
    if (result != B_OK || view == nullptr) {
        (new BAlert(nullptr, status_text(result), "OK", nullptr, nullptr, B_WIDTH_AS_USUAL, B_INFO_ALERT))
            ->Go();
        return;
    }

    // The user may have closed the last settings window, leaving `configwindow` dangling, so the
    // messenger is asked first. LockTarget also takes the lock that Quit needs.
    if (configwindow != nullptr && fConfigWindowMessenger.LockTarget())
        configwindow->Quit();

    configwindow = new BWindow(rect, "Translator Settings", B_TITLED_WINDOW_LOOK, B_NORMAL_WINDOW_FEEL,
        B_NOT_RESIZABLE | B_NOT_ZOOMABLE, B_CURRENT_WORKSPACE);
    fConfigWindowMessenger = BMessenger(configwindow);
    configwindow->SetOwner(Window());
    configwindow->AddChild(view);
    view->MoveTo(0, 0);
    view->ResizeTo(rect.Width(), rect.Height());
    configwindow->MoveTo(100, 100);
    configwindow->Show();
}
