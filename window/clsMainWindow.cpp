/*
 * Builds the main window and tears it down. Two tables supply the pen buttons and the background
 * colours; the constructor turns their rows into controls and menu items that carry command codes,
 * and those commands arrive at the window as messages. The starting numbers are set before the
 * text fields that show them, and the views are attached before one of them is looked up by name.
 * The destructor ends a running drawing before it frees what the constructor made.
 */
#include "clsMainWindow.h"

#include <cstdio>
#include <new>

#include <Application.h>
#include <Box.h>
#include <InterfaceDefs.h>
#include <RadioButton.h>

#include "DrawView.h"
#include "DrawingSession.h"
#include "LayerItem.h"
#include "TranslatorSavePanel.h"
#include "clsApp.h"

int overall_number = 0;

namespace {

// B_NAVIGABLE lets the Tab key reach a control.
const uint32 kControlFlags = B_WILL_DRAW | B_NAVIGABLE;
const uint32 kFollowTopLeft = B_FOLLOW_LEFT | B_FOLLOW_TOP;

struct PenButton
{
    const char* label;
    // The view's name, by which the constructor finds the "red" button again; a changed name there
    // must be changed in that lookup too.
    const char* name;
    uint32 command;
    // In the coordinates of the "Color" box. Only the left top corner lasts, since
    // ResizeToPreferred sets the width and height afterwards.
    BRect frame;
};

// The rows' tops are 17 apart, starting at 10: "Blue", the third, is at 10 + 2 * 17 = 44. A new
// row needs the slider below them moved.
const PenButton kPenButtons[] = {
    {"Red", "red", PEN_RED, BRect(3, 10, 95, 22)},
    {"Green", "green", PEN_GREEN, BRect(3, 27, 95, 35)},
    {"Blue", "blue", PEN_BLUE, BRect(3, 44, 95, 54)},
    {"Yellow", "yellow", PEN_YELLOW, BRect(3, 61, 95, 71)},
    {"Violet", "violet", PEN_VIOLET, BRect(3, 78, 95, 88)},
    {"Orange", "orange", PEN_ORANGE, BRect(3, 95, 95, 105)},
    {"Rainbow", "rainbow", PEN_RAINBOW, BRect(3, 112, 95, 122)},
    {"Random", "random", PEN_RANDOM, BRect(3, 129, 95, 137)},
};

struct BackgroundItem
{
    const char* label;
    uint32 command;
};

// The order is that of the menu. Grey has to stay last, because the constructor puts the starting
// mark on the last item it makes from this table.
const BackgroundItem kBackgroundItems[] = {
    {"Red", BG_RED},
    {"Green", BG_GREEN},
    {"Blue", BG_BLUE},
    {"Cyan", BG_CYAN},
    {"Yellow", BG_YELLOW},
    {"Pink", BG_PINK},
    {"Grey", BG_GREY},
};

BTextControl* MakeField(BRect frame, const char* name, const char* label, int value)
{
    // Enough for every 32-bit int: "-2147483648" takes 11 characters and the terminating null.
    char text[16];
    std::snprintf(text, sizeof(text), "%d", value);
    BTextControl* field = new BTextControl(frame, name, label, text, nullptr, kFollowTopLeft, kControlFlags);
    // The label gets the left 60 units, which leaves about 35 of a field 95 wide for the number.
    field->SetDivider(60);
    return field;
}

} // namespace

clsMainWindow::clsMainWindow()
    : BWindow(BRect(100, 100, 700, 630), "Gyrelle v1.5", B_TITLED_WINDOW, B_NOT_RESIZABLE | B_NOT_ZOOMABLE,
        B_CURRENT_WORKSPACE)
    , menubar(nullptr)
    , M_file(nullptr)
    , M_layers(nullptr)
    , M_backgr(nullptr)
    , layers {}
    , MI_del(nullptr)
    , main_rad(nullptr)
    , sub_rad(nullptr)
    , int_rad(nullptr)
    , hole_pos(nullptr)
    , drawB(nullptr)
    , clearB(nullptr)
    , main_R(0)
    , sub_R(0)
    , int_R(0)
    , hole_P(0)
    , angle(nullptr)
    , trdg(nullptr)
    , pen_width(nullptr)
    , cur_GCD(0)
    , Drawing(nullptr)
    , im_bit(nullptr)
    , Colour(rgb_color {216, 216, 216, 255})
    , savepanel(nullptr)
    , openpanel(nullptr)
    , threadID(0)
    , fRandomPen(false)
    , fSession(nullptr)
    , fDrawingNumber(0)
{
    BView* MainView = new (std::nothrow) BView(Bounds(), nullptr, kFollowTopLeft, 0);
    // Without this view the window is no use, so the error is recorded, the application is asked
    // to quit and construction ends here. The pointer members are still null then, and deleting
    // null in the destructor does nothing.
    if (MainView == nullptr) {
        AppReturnValue = B_NO_MEMORY;
        be_app->PostMessage(B_QUIT_REQUESTED);
        return;
    }
    MainView->SetViewColor(ui_color(B_PANEL_BACKGROUND_COLOR));
    MainView->SetLowColor(ui_color(B_PANEL_BACKGROUND_COLOR));

    // These have to be set before the MakeField calls below, which print them as the fields' first
    // texts.
    main_R = 250;
    sub_R = 225;
    int_R = 200;
    hole_P = 100;

    BRect barFrame = Bounds();
    barFrame.bottom = 20;
    menubar = new BMenuBar(barFrame, "menubar", B_FOLLOW_LEFT_RIGHT | B_FOLLOW_TOP, B_ITEMS_IN_ROW, true);
    AddChild(menubar);

    overall_number = 0;

    M_file = new BMenu("File", B_ITEMS_IN_COLUMN);
    M_file->AddItem(new BMenuItem("Clear", new BMessage(MENU_FILE_CLEAR), 'N'));
    M_file->AddSeparatorItem();
    M_file->AddItem(new BMenuItem("Open as background...", new BMessage(MENU_FILE_OPEN), 'O'));
    M_file->AddItem(new BMenuItem("Save As...", new BMessage(MENU_FILE_SAVEAS), 'S'));
    M_file->AddSeparatorItem();
    BMenuItem* pageSetup = new BMenuItem("Page Setup", new BMessage(MENU_FILE_PAGESETUP), 'G');
    // The item is shown greyed out, so its command cannot be chosen; "Print..." is treated alike.
    pageSetup->SetEnabled(false);
    M_file->AddItem(pageSetup);
    BMenuItem* print = new BMenuItem("Print...", new BMessage(MENU_FILE_PRINT), 'P');
    print->SetEnabled(false);
    M_file->AddItem(print);
    M_file->AddSeparatorItem();
    M_file->AddItem(new BMenuItem("Quit", new BMessage(MENU_FILE_QUIT), 'Q'));
    menubar->AddItem(M_file);

    M_layers = new BMenu("Layers", B_ITEMS_IN_COLUMN);
    // Slot 0 belongs to the Background entry, which is why the array has MAX_LAYERS + 1 places and
    // the loop below runs from 1 through 20. Its own delete item is disabled here.
    layers[0] = new LayerItem("Background", 0);
    layers[0]->AddItem(new BMenuItem("Load image...", new BMessage(MENU_FILE_OPEN), 'O'));
    layers[0]->del->SetEnabled(false);
    M_layers->AddItem(layers[0]);
    M_layers->AddSeparatorItem();
    for (int slot = 1; slot <= MAX_LAYERS; slot++)
        layers[slot] = nullptr;
    menubar->AddItem(M_layers);

    M_backgr = new BMenu("Background", B_ITEMS_IN_COLUMN);
    M_backgr->AddItem(new BMenuItem("Load image...", new BMessage(MENU_FILE_OPEN), 'O'));
    BMessage* removeMessage = new BMessage(DELETE_LAYER);
    // The message holds the bare pointer, not the entry, so the Background entry must outlive this
    // menu item.
    removeMessage->AddPointer("sender", layers[0]);
    MI_del = new BMenuItem("Remove", removeMessage);
    MI_del->SetEnabled(false);
    M_backgr->AddItem(MI_del);
    M_backgr->AddSeparatorItem();
    BMenuItem* greyItem = nullptr;
    for (const BackgroundItem& colour : kBackgroundItems) {
        BMenuItem* item = new BMenuItem(colour.label, new BMessage(colour.command));
        M_backgr->AddItem(item);
        // Overwritten on each pass, so after the loop it points to the last item, Grey.
        greyItem = item;
    }
    menubar->AddItem(M_backgr);

    // Radio buttons switch each other off only among siblings, so the pen buttons all have to go
    // into this one box.
    BBox* color = new BBox(BRect(3, 30, 100, 235), "color", kFollowTopLeft,
        B_WILL_DRAW | B_FRAME_EVENTS | B_NAVIGABLE_JUMP, B_FANCY_BORDER);
    color->SetLabel("Color");
    MainView->AddChild(color);

    for (const PenButton& pen : kPenButtons) {
        BRadioButton* button = new BRadioButton(
            pen.frame, pen.name, pen.label, new BMessage(pen.command), kFollowTopLeft, kControlFlags);
        if (pen.command == PEN_RANDOM)
            button->SetValue(0);
        button->SetTarget(this);
        button->ResizeToPreferred();
        // Shown but not selectable.
        if (pen.command == PEN_RAINBOW)
            button->SetEnabled(false);
        color->AddChild(button);
    }

    pen_width = new BSlider(BRect(3, 148, 95, 20), "pen_width", "Pen Width", nullptr, 1, 10, B_TRIANGLE_THUMB,
        kFollowTopLeft, B_WILL_DRAW | B_FRAME_EVENTS | B_NAVIGABLE);
    // The position is a fraction of the range: 0.0 is width 1 and 1.0 would be width 10. Ten hash
    // marks give one for each whole width.
    pen_width->SetPosition(0.0f);
    pen_width->SetLimitLabels("1", "10");
    pen_width->SetKeyIncrementValue(1);
    pen_width->SetBarColor(rgb_color {0, 215, 185, 255});
    rgb_color fill {255, 165, 185, 255};
    pen_width->UseFillColor(true, &fill);
    pen_width->SetHashMarkCount(10);
    pen_width->SetHashMarks(B_HASH_MARKS_BOTH);
    pen_width->SetLowColor(219, 219, 219, 255);
    pen_width->SetViewColor(219, 219, 219, 255);
    color->AddChild(pen_width);

    main_rad = MakeField(BRect(3, 235, 98, 20), "main_rad", "Main Radius", main_R);
    AddChild(main_rad);
    sub_rad = MakeField(BRect(3, 255, 98, 20), "sub_rad", "3rd Gear", sub_R);
    AddChild(sub_rad);
    // Matches the "Third gear" box, which starts unchecked below. SetValue sends no message, so
    // the two starting states have to be kept in step by hand.
    sub_rad->SetEnabled(false);
    int_rad = MakeField(BRect(3, 275, 98, 20), "int_rad", "Int. Radius", int_R);
    AddChild(int_rad);
    hole_pos = MakeField(BRect(3, 295, 98, 20), "hole_pos", "Hole Position", hole_P);
    AddChild(hole_pos);

    drawB = new BButton(
        BRect(20, 330, 80, 30), "draw", "Draw!", new BMessage(DRAW_BUTTON), kFollowTopLeft, kControlFlags);
    drawB->SetTarget(this);
    AddChild(drawB);
    // Makes Enter press this button.
    drawB->MakeDefault(true);

    // Sends the same command as "Clear" in the File menu, so both take the same path through the
    // window.
    clearB = new BButton(BRect(20, 370, 80, 30), "clear", "Clear", new BMessage(MENU_FILE_CLEAR),
        kFollowTopLeft, kControlFlags);
    clearB->SetTarget(this);
    AddChild(clearB);

    angle = new BCheckBox(BRect(3, 405, 97, 20), "angle", "Fixed angle", new BMessage(FIXED_ANGLE_TOGGLED),
        kFollowTopLeft, kControlFlags);
    angle->ResizeToPreferred();
    angle->SetTarget(this);
    angle->SetValue(1);
    AddChild(angle);
    trdg = new BCheckBox(BRect(3, 425, 97, 20), "trdg", "Third gear", new BMessage(THIRD_GEAR_TOGGLED),
        kFollowTopLeft, kControlFlags);
    trdg->ResizeToPreferred();
    trdg->SetTarget(this);
    trdg->SetValue(0);
    AddChild(trdg);

    Drawing = new DrawView(BRect(101, 25, 600, 526), "Drawing", kFollowTopLeft,
        B_FULL_UPDATE_ON_RESIZE | B_WILL_DRAW | B_SUBPIXEL_PRECISE);
    // The mark and the three 216 values below describe the same grey; change them together.
    greyItem->SetMarked(true);
    Drawing->bgcolor.red = 216;
    Drawing->bgcolor.green = 216;
    Drawing->bgcolor.blue = 216;
    for (BBitmap*& layer : Drawing->layers)
        layer = nullptr;

    // Not added to the window here, so the window does not free it with its child views; the
    // destructor deletes it.
    im_bit = new BView(BRect(0, 0, 500, 503), "im_bit", B_FOLLOW_NONE,
        B_FULL_UPDATE_ON_RESIZE | B_PULSE_NEEDED | B_SUBPIXEL_PRECISE);

    // An atomic structure cannot be changed one field at a time, so a copy is loaded, edited and
    // stored whole. The alpha of 255 from the initializer is kept.
    rgb_color pen = Colour.load();
    pen.red = 216;
    pen.green = 216;
    pen.blue = 216;
    Colour.store(pen);
    if (Drawing->image != nullptr) {
        // Paints the bitmap by writing its memory directly, four bytes a pixel in the order blue,
        // green, red, alpha: 216, 216, 216, 255. The step of 4 relies on a 32-bit colour space.
        uint8* pixel = static_cast<uint8*>(Drawing->image->Bits());
        uint8* end = pixel + Drawing->image->BitsLength();
        for (; pixel < end; pixel += 4) {
            pixel[0] = pen.blue;
            pixel[1] = pen.green;
            pixel[2] = pen.red;
            pixel[3] = 255;
        }
    }

    AddChild(Drawing);
    AddChild(MainView);

    // Acts as a press of the space bar on "Red": the button turns on and sends PEN_RED, as if the
    // user had picked it. FindView searches attached views only, so this must follow
    // AddChild(MainView).
    FindView("red")->KeyDown(" ", 1);

    Rebuild_Layers();

    // The panels keep copies of the messenger and the message they are given.
    BMessenger self(this);
    BMessage saved(SAVE_PANEL_DONE);
    savepanel = new TranslatorSavePanel(
        "TranslatorSavePanel", &self, nullptr, 0, false, &saved, nullptr, false, true);
    BMessage opened(OPEN_PANEL_DONE);
    // The first false allows one file at a time; the last true hides the panel after use instead
    // of ending it, so the same panel can be shown again.
    openpanel = new BFilePanel(B_OPEN_PANEL, &self, nullptr, 0, false, &opened, nullptr, false, true);
}

clsMainWindow::~clsMainWindow()
{
    // A drawing thread still running works on this window; it is asked to stop and waited for.
    if (fSession != nullptr) {
        // The order matters: ask, wait, then delete, since the thread may use the session until it
        // has ended.
        fSession->RequestStop();
        // Zero means that no thread was started, and a failed spawn gives a negative number;
        // neither can be waited for.
        if (threadID > 0) {
            status_t ignored;
            wait_for_thread(threadID, &ignored);
        }
        delete fSession;
    }
    // The panels and the drawing view serve this window only, which lives as long as the
    // application; they go with it.
    delete savepanel;
    delete openpanel;
    delete im_bit;
}
