/*
 * Builds a window with menus and controls and reacts to the commands they send. The constructor
 * makes the menus and then the controls; from then on everything arrives in MessageReceived, which
 * logs each known command in fReceived, prints it and then acts on it, mostly by changing the
 * status line. Alerts come from three places: the window's own thread, a spawned thread and the
 * application. The last two report back with kMsgAlertAnswer, so their answers too are stored by
 * the window's thread.
 */
#include "ControlsWindow.h"

#include "ControlsApp.h"
#include "ItemListView.h"
#include "LayerMenu.h"

#include <Alert.h>
#include <Application.h>
#include <Box.h>
#include <Button.h>
#include <CheckBox.h>
#include <Menu.h>
#include <MenuBar.h>
#include <MenuField.h>
#include <MenuItem.h>
#include <Message.h>
#include <OS.h>
#include <PopUpMenu.h>
#include <RadioButton.h>
#include <ScrollBar.h>
#include <Slider.h>
#include <StringView.h>
#include <TextControl.h>

#include <algorithm>
#include <cstdio>

namespace {

const char* const kLayerNames[] = {"Red", "Blue", "Green", "Yellow", "Violet", "Orange"};

// Spells a message code as its four characters, highest byte first, so the code 'dapa' gives the
// text "dapa".
std::string CodeText(uint32 what)
{
    std::string text;
    for (int shift = 24; shift >= 0; shift -= 8)
        text += char((what >> shift) & 0xFF);
    return text;
}

} // namespace

ControlsWindow::ControlsWindow()
    : BWindow(DefaultFrame(), kTitle, B_TITLED_WINDOW, B_NOT_RESIZABLE | B_NOT_ZOOMABLE)
{
    _BuildMenus();
    // This has to come before the key press below, since it creates redButton.
    _BuildControls();
    // Chosen as a press of the space bar before the window runs: the command waits in the
    // queue until the window's thread starts.
    redButton->KeyDown(" ", 1);
}

void ControlsWindow::_BuildMenus()
{
    menuBar = new BMenuBar(BRect(0, 0, 460, 20), "menubar");

    fileMenu = new BMenu("File");
    fileMenu->AddItem(new BMenuItem("New", new BMessage(kMsgNew), 'N'));
    fileMenu->AddItem(new BMenuItem("Open"
                                    "\xE2\x80\xA6",
        new BMessage(kMsgOpen), 'O'));
    fileMenu->AddSeparatorItem();
    fileMenu->AddItem(new BMenuItem("Save", new BMessage(kMsgSave), 'S'));
    fileMenu->AddItem(new BMenuItem("Save as"
                                    "\xE2\x80\xA6",
        new BMessage(kMsgSaveAs), 'S', B_SHIFT_KEY));
    BMenuItem* print = new BMenuItem("Print", new BMessage(kMsgPrint), 'P');
    // The entry is disabled, yet its code stays in the list of known commands in MessageReceived.
    print->SetEnabled(false);
    fileMenu->AddItem(print);
    fileMenu->AddSeparatorItem();
    fileMenu->AddItem(new BMenuItem("Quit", new BMessage(kMsgQuit), 'Q'));
    menuBar->AddItem(fileMenu);

    optionsMenu = new BMenu("Options");
    optionsMenu->AddItem(new BMenuItem("Show grid", new BMessage(kMsgGrid), 'G'));
    BMenu* size = new BMenu("Size");
    // In radio mode marking one item unmarks the others, so the handler of kMsgSize can ask the
    // menu for the one marked item.
    size->SetRadioMode(true);
    const char* sizes[] = {"Small", "Medium", "Large"};
    for (const char* label : sizes)
        size->AddItem(new BMenuItem(label, new BMessage(kMsgSize)));
    // Items count from 0: the shortcut goes to Large and the mark to Medium.
    size->ItemAt(2)->SetShortcut('B', 0);
    size->ItemAt(1)->SetMarked(true);
    optionsMenu->AddItem(size);
    menuBar->AddItem(optionsMenu);

    layersMenu = new BMenu("Layers");
    layersMenu->AddItem(new BMenuItem("Add layer", new BMessage(kMsgAddLayer), 'L'));
    // The entry above and this separator take places 0 and 1, so the layers start at index 2.
    // _BringLayerToFront inserts at that index and must change with any entry added here.
    layersMenu->AddSeparatorItem();
    _AddLayer(kLayerNames[0]);
    _AddLayer(kLayerNames[1]);
    menuBar->AddItem(layersMenu);

    helpMenu = new BMenu("Help");
    helpMenu->AddItem(new BMenuItem("About"
                                    "\xE2\x80\xA6",
        new BMessage(kMsgAbout), 'I'));
    helpMenu->AddItem(new BMenuItem("About from a thread", new BMessage(kMsgAboutThread)));
    BMenuItem* fromApp = new BMenuItem("About from the application", new BMessage(ControlsApp::kMsgAppAlert));
    // This item reports to the application, not to the window. ControlsApp shows the alert and
    // sends the answer back.
    fromApp->SetTarget(be_app);
    helpMenu->AddItem(fromApp);
    menuBar->AddItem(helpMenu);

    AddChild(menuBar);
}

void ControlsWindow::_BuildControls()
{
    // Only the pen and options boxes are placed in this view; the other controls are children of
    // the window itself.
    BView* background = new BView(Bounds(), nullptr, B_FOLLOW_ALL, 0);
    background->SetViewColor(ui_color(B_PANEL_BACKGROUND_COLOR));

    BBox* pen = new BBox(BRect(8, 28, 150, 212), "pen");
    pen->SetLabel("Pen");
    background->AddChild(pen);
    redButton = new BRadioButton(BRect(8, 18, 130, 30), "red", "Red", new BMessage(kMsgPenRed));
    greenButton = new BRadioButton(BRect(8, 35, 130, 47), "green", "Green", new BMessage(kMsgPenGreen));
    blueButton = new BRadioButton(BRect(8, 52, 130, 64), "blue", "Blue (off)", new BMessage(kMsgPenBlue));
    blueButton->SetEnabled(false);
    // The three buttons need one common parent, because a radio button switches off its siblings
    // when it is chosen.
    for (BRadioButton* button : {redButton, greenButton, blueButton}) {
        button->SetTarget(this);
        button->ResizeToPreferred();
        pen->AddChild(button);
    }

    widthSlider = new BSlider(
        BRect(6, 80, 136, 20), "width", "Width", new BMessage(kMsgWidth), 1, 10, B_TRIANGLE_THUMB);
    // The slider has two messages: this one is sent while the thumb moves, kMsgWidth when the
    // change is finished. Both are logged.
    widthSlider->SetModificationMessage(new BMessage(kMsgWidthChanging));
    widthSlider->SetLimitLabels("1", "10");
    widthSlider->SetKeyIncrementValue(1);
    widthSlider->SetBarColor(make_color(0, 215, 185));
    const rgb_color fill = make_color(255, 165, 185);
    widthSlider->UseFillColor(true, &fill);
    // The values 1 to 10 are ten positions, so each gets its own mark.
    widthSlider->SetHashMarkCount(10);
    widthSlider->SetHashMarks(B_HASH_MARKS_BOTH);
    widthSlider->SetTarget(this);
    pen->AddChild(widthSlider);

    BBox* options = new BBox(BRect(8, 220, 150, 296), "options", B_FOLLOW_LEFT | B_FOLLOW_TOP,
        B_WILL_DRAW | B_FRAME_EVENTS, B_PLAIN_BORDER);
    options->SetLabel("Options");
    background->AddChild(options);
    gridBox = new BCheckBox(BRect(8, 20, 130, 8), "grid", "Grid", new BMessage(kMsgGridBox));
    snapBox = new BCheckBox(BRect(8, 42, 130, 8), "snap", "Snap to grid", new BMessage(kMsgSnapBox));
    gridBox->SetValue(B_CONTROL_ON);
    for (BCheckBox* box : {gridBox, snapBox}) {
        box->ResizeToPreferred();
        box->SetTarget(this);
        options->AddChild(box);
    }

    nameField = new BTextControl(BRect(160, 30, 450, 20), "name", "Name", "Gyrelle", new BMessage(kMsgName));
    nameField->SetDivider(60);
    // Sent as the text is edited, whereas kMsgName is sent when the edit is committed.
    nameField->SetModificationMessage(new BMessage(kMsgNameChanged));
    nameField->SetTarget(this);
    AddChild(nameField);

    // Without a message this field sends no command.
    lockedField = new BTextControl(BRect(160, 56, 450, 20), "locked", "Locked", "read only", nullptr);
    lockedField->SetDivider(60);
    AddChild(lockedField);
    lockedField->SetEnabled(false);

    BPopUpMenu* shapes = new BPopUpMenu("Shape");
    const char* shapeNames[] = {"Circle", "Square", "Triangle", "Hexagon"};
    for (const char* label : shapeNames)
        shapes->AddItem(new BMenuItem(label, new BMessage(kMsgShape)));
    shapes->ItemAt(3)->SetEnabled(false);
    shapes->ItemAt(0)->SetMarked(true);
    shapeField = new BMenuField(BRect(160, 84, 450, 100), "shape", "Shape:", shapes);
    shapeField->SetDivider(60);
    // This reaches only the items already in the menu, so it follows the loop that adds them.
    shapes->SetTargetForItems(this);
    AddChild(shapeField);

    status = new BStringView(BRect(160, 116, 450, 132), "status", "Ready");
    AddChild(status);

    BBox* items = new BBox(BRect(160, 140, 450, 296), "items", B_FOLLOW_LEFT | B_FOLLOW_TOP,
        B_WILL_DRAW | B_FRAME_EVENTS, B_NO_BORDER);
    AddChild(items);
    // The list ends one pixel before the scroll bar's left edge, so the two fill the box's width
    // of 290 without overlapping.
    list = new ItemListView(BRect(0, 0, 290 - B_V_SCROLL_BAR_WIDTH - 1, 156));
    items->AddChild(list);
    // Both edges of a view count, so a height of 156 shows 157 rows of pixels. The range therefore
    // ends at ContentHeight() - 157, where the last row is just in view.
    scrollBar = new BScrollBar(BRect(290 - B_V_SCROLL_BAR_WIDTH, 0, 290, 156), "scrollbar", list, 0,
        ItemListView::ContentHeight() - list->Bounds().Height() - 1, B_VERTICAL);
    scrollBar->SetProportion((list->Bounds().Height() + 1) / ItemListView::ContentHeight());
    // A page step is the visible height less one line, so one line of the old page stays in view.
    scrollBar->SetSteps(ItemListView::kLineHeight, list->Bounds().Height() + 1 - ItemListView::kLineHeight);
    items->AddChild(scrollBar);

    resetButton = new BButton(BRect(270, 320, 350, 30), "reset", "Reset", new BMessage(kMsgReset));
    resetButton->SetTarget(this);
    AddChild(resetButton);
    applyButton = new BButton(BRect(360, 320, 450, 30), "apply", "Apply", new BMessage(kMsgApply));
    applyButton->SetTarget(this);
    AddChild(applyButton);
    applyButton->MakeDefault(true);

    AddChild(background);
}

// fLayersMade counts the layers made, not those present: deleting a layer does not lower it, so
// the cycle of names goes on. At a count of 8 the next name is number 8 % 6 = 2, Green.
void ControlsWindow::_AddLayer(const char* name)
{
    layersMenu->AddItem(new LayerMenu(name));
    fLayersMade++;
}

// Counts in the log that MessageReceived keeps; codes it hands on to BWindow are not in there.
int32 ControlsWindow::CountReceived(uint32 what) const
{
    return int32(std::count(fReceived.begin(), fReceived.end(), what));
}

void ControlsWindow::_SetStatus(const std::string& text)
{
    status->SetText(text.c_str());
}

void ControlsWindow::_DeleteLayer(BMessage* message)
{
    LayerMenu* layer = nullptr;
    // The pointer is only compared with the menu's entries until it is found among them. A second
    // request for a layer already deleted thus ends here, before the pointer is followed.
    if (message->FindPointer("sender", reinterpret_cast<void**>(&layer)) != B_OK
        || layersMenu->IndexOf(layer) < 0)
        return;
    // Taking the entry out keeps it alive; the window then destroys it itself.
    layersMenu->RemoveItem(layer);
    // The name is read before the delete, which ends the layer's life.
    _SetStatus(std::string("Deleted ") + layer->Name());
    delete layer;
}

void ControlsWindow::_BringLayerToFront(BMessage* message)
{
    BMenu* layer = nullptr;
    if (message->FindPointer("sender", reinterpret_cast<void**>(&layer)) != B_OK)
        return;
    const int32 index = layersMenu->IndexOf(layer);
    if (index < 0)
        return;
    // The item comes out with its submenu and goes back in after the separator.
    BMenuItem* item = layersMenu->RemoveItem(index);
    // A layer at index 4 moves to 2, and those at 2 and 3 move down to 3 and 4. One already at 2
    // returns to its place.
    layersMenu->AddItem(item, 2);
    _SetStatus(std::string(layer->Name()) + " in front");
}

// Runs on a thread of its own, so the window goes on handling messages while the alert is open. It
// leaves the window's fields alone and reports by message.
int32 ControlsWindow::_AlertThread(void* data)
{
    ControlsWindow* window = static_cast<ControlsWindow*>(data);
    // The pointer is used only here. The window may close while the alert waits, and the messenger
    // then fails to deliver instead of following a pointer to a deleted window.
    BMessenger messenger(window);
    BAlert* alert = new BAlert(nullptr, "This alert was started by a thread of its own.", "Later", "Fine",
        nullptr, B_WIDTH_AS_USUAL, B_INFO_ALERT);
    // Escape answers with button 0, Later; Fine is 1.
    alert->SetShortcut(0, B_ESCAPE);
    BMessage answer(kMsgAlertAnswer);
    answer.AddInt32("which", alert->Go());
    messenger.SendMessage(&answer);
    return 0;
}

// Works in two passes: the first switch lets known codes through, the second acts on them. A new
// command must be listed in the first as well, or it goes to BWindow and never reaches its action.
void ControlsWindow::MessageReceived(BMessage* message)
{
    const uint32 what = message->what;
    switch (what) {
    case kMsgNew:
    case kMsgOpen:
    case kMsgSave:
    case kMsgSaveAs:
    case kMsgPrint:
    case kMsgQuit:
    case kMsgGrid:
    case kMsgSize:
    case kMsgAddLayer:
    case kMsgLayerFront:
    case kMsgLayerDelete:
    case kMsgAbout:
    case kMsgAboutThread:
    case kMsgAlertAnswer:
    case kMsgPenRed:
    case kMsgPenGreen:
    case kMsgPenBlue:
    case kMsgWidth:
    case kMsgWidthChanging:
    case kMsgGridBox:
    case kMsgSnapBox:
    case kMsgName:
    case kMsgNameChanged:
    case kMsgShape:
    case kMsgApply:
    case kMsgReset:
        break;
    default:
        BWindow::MessageReceived(message);
        return;
    }
    // Logged before any action, so commands without one, such as kMsgNew, are recorded too.
    fReceived.push_back(what);
    std::printf("command %s\n", CodeText(what).c_str());
    // Flushed at once, since output to a pipe or file would otherwise sit in the buffer.
    std::fflush(stdout);

    switch (what) {
    case kMsgQuit:
        be_app->PostMessage(B_QUIT_REQUESTED);
        break;
    case kMsgGrid: {
        BMenuItem* item = optionsMenu->FindItem(kMsgGrid);
        // The item's mark is itself the grid's state here; each command flips it and the status
        // text is read back from it.
        item->SetMarked(!item->IsMarked());
        _SetStatus(item->IsMarked() ? "Grid shown" : "Grid hidden");
        break;
    }
    case kMsgSize: {
        // Size is the second entry of the Options menu, hence index 1; moving it means changing
        // this number.
        BMenuItem* marked = optionsMenu->SubmenuAt(1)->FindMarked();
        _SetStatus(std::string("Size ") + (marked != nullptr ? marked->Label() : "?"));
        break;
    }
    case kMsgAddLayer:
        _AddLayer(kLayerNames[fLayersMade % 6]);
        break;
    case kMsgLayerFront:
        _BringLayerToFront(message);
        break;
    case kMsgLayerDelete:
        _DeleteLayer(message);
        break;
    case kMsgAbout: {
        // Answered while this window's thread waits; the window keeps its picture.
        BAlert* alert
            = new BAlert("About", "Controls Demo shows every control and menu of the kit.", "Cancel", "OK");
        alert->SetShortcut(0, B_ESCAPE);
        // The buttons are numbered from the left, so Cancel and Escape give 0 and OK gives 1.
        fLastAnswer = alert->Go();
        std::printf("answer %d\n", int(fLastAnswer));
        std::fflush(stdout);
        _SetStatus(fLastAnswer == 1 ? "About: OK" : "About: Cancel");
        break;
    }
    case kMsgAboutThread: {
        const thread_id thread = spawn_thread(_AlertThread, "alert starter", B_NORMAL_PRIORITY, this);
        // A spawned thread starts suspended and runs only once resumed. A negative value is an
        // error code, and then no alert appears.
        if (thread > 0)
            resume_thread(thread);
        break;
    }
    // Arrives from _AlertThread or from ControlsApp, both of which put the button's index under
    // "which".
    case kMsgAlertAnswer:
        message->FindInt32("which", &fLastAnswer);
        std::printf("answer %d\n", int(fLastAnswer));
        std::fflush(stdout);
        break;
    case kMsgApply:
        fApplied++;
        // Takes the text as it stands now, whether or not the edit was committed with kMsgName.
        _SetStatus("Applied " + std::string(nameField->Text()));
        break;
    case kMsgReset:
        nameField->SetText("Gyrelle");
        widthSlider->SetValue(1);
        _SetStatus("Reset");
        break;
    case kMsgShape: {
        BMenuItem* source = nullptr;
        // An invoked menu item adds itself to its message as "source", which lets four items share
        // one code.
        message->FindPointer("source", reinterpret_cast<void**>(&source));
        if (source != nullptr)
            _SetStatus(std::string("Shape ") + source->Label());
        break;
    }
    default:
        break;
    }
}

// Closing the window also asks the application to quit, so the program does not run on without a
// window.
bool ControlsWindow::QuitRequested()
{
    be_app->PostMessage(B_QUIT_REQUESTED);
    return true;
}
