// The main window's command dispatch: every message addressed to the window passes here.
#include "InfoAlert.h"
#include <Application.h>
#include <RadioButton.h>

#include <iterator>

#include "DrawView.h"
#include "DrawingSession.h"
#include "LayerItem.h"
#include "Palette.h"
#include "TranslatorSavePanel.h"
#include "clsApp.h"
#include "clsMainWindow.h"

namespace {

// The pen and background commands in the order of the palette's colours.
const uint32 kPenCodes[] = {PEN_RED, PEN_GREEN, PEN_BLUE, PEN_YELLOW, PEN_ORANGE, PEN_VIOLET};
const uint32 kBackgroundCodes[] = {BG_RED, BG_GREEN, BG_BLUE, BG_CYAN, BG_YELLOW, BG_PINK, BG_GREY};
static_assert(std::size(kPenCodes) == std::size(kPenColours));
static_assert(std::size(kBackgroundCodes) == std::size(kBackgroundColours));

} // namespace

void clsMainWindow::MessageReceived(BMessage* Message)
{
    compact_layers();
    Message->PrintToStream();

    switch (Message->what) {
    case PEN_RED:
    case PEN_GREEN:
    case PEN_BLUE:
    case PEN_YELLOW:
    case PEN_VIOLET:
    case PEN_ORANGE:
        _SetPenFromCode(Message->what);
        break;
    case PEN_RAINBOW:
        break;
    case PEN_RANDOM:
        if (BRadioButton* random = dynamic_cast<BRadioButton*>(FindView("random")))
            random->SetValue(1);
        fRandomPen.store(true, std::memory_order_relaxed);
        break;
    case THIRD_GEAR_TOGGLED:
        sub_rad->SetEnabled(trdg->Value() != 0);
        break;
    case BG_RED:
    case BG_GREEN:
    case BG_BLUE:
    case BG_CYAN:
    case BG_YELLOW:
    case BG_PINK:
    case BG_GREY:
        _SetBackgroundColour(Message->what);
        break;
    case DRAW_BUTTON:
        _StartDrawing();
        break;
    case STOP_DRAWING:
        if (!_PausesAnEndedDrawing(Message))
            _StopDrawing();
        break;
    case DRAWING_COMPLETE:
        _DrawingComplete();
        break;
    case MENU_FILE_CLEAR:
        _Clear();
        break;
    case MENU_FILE_QUIT:
        QuitRequested();
        break;
    case MENU_FILE_OPEN:
        _ShowPanelWindow(openpanel->Window());
        openpanel->Show();
        break;
    case OPEN_PANEL_DONE:
    case B_SIMPLE_DATA:
        SetImage(Message);
        MI_del->SetEnabled(true);
        layers[0]->del->SetEnabled(true);
        break;
    case MENU_FILE_SAVEAS:
        _ShowPanelWindow(savepanel->Window());
        savepanel->Show();
        break;
    case SAVE_PANEL_DONE:
        SaveImage(Message);
        break;
    case BRING_TO_FRONT:
    case BRING_FORWARD:
    case SEND_BACKWARD:
    case SEND_TO_BACK:
        _HandleMoveCommand(Message);
        break;
    case DELETE_LAYER:
        _HandleDeleteLayer(Message);
        break;
    default:
        BWindow::MessageReceived(Message);
        break;
    }
}

bool clsMainWindow::QuitRequested()
{
    be_app->PostMessage(B_QUIT_REQUESTED);
    return true;
}

void clsMainWindow::_SetPenFromCode(uint32 code)
{
    // The random pen goes off before the colour is set, so that the drawing's feed, which reads
    // the colour first, never takes this colour for one its random pen drifts from.
    fRandomPen.store(false, std::memory_order_relaxed);
    for (size_t i = 0; i < std::size(kPenCodes); i++) {
        if (kPenCodes[i] == code)
            _SetPenColour(kPenColours[i].colour.red, kPenColours[i].colour.green, kPenColours[i].colour.blue);
    }
}

void clsMainWindow::_SetPenColour(uint8 red, uint8 green, uint8 blue)
{
    rgb_color pen = Colour.load();
    pen.red = red;
    pen.green = green;
    pen.blue = blue;
    Colour.store(pen);
}

void clsMainWindow::_SetBackgroundColour(uint32 code)
{
    for (size_t i = 0; i < std::size(kBackgroundCodes); i++) {
        if (kBackgroundCodes[i] != code)
            continue;
        const NamedColour& colour = kBackgroundColours[i];
        if (BMenuItem* marked = M_backgr->FindMarked())
            marked->SetMarked(false);
        if (BMenuItem* item = M_backgr->FindItem(colour.name))
            item->SetMarked(true);
        Drawing->bgcolor.red = colour.colour.red;
        Drawing->bgcolor.green = colour.colour.green;
        Drawing->bgcolor.blue = colour.colour.blue;
        Drawing->Draw();
    }
}

void clsMainWindow::_SetButtonCommand(const char* label, BMessage* message)
{
    drawB->SetLabel(label);
    drawB->SetMessage(message);
}

void clsMainWindow::_StartDrawing()
{
    // Two presses queued before the first is handled must not start two drawings at once.
    if (fSession != nullptr && threadID > 0)
        return;
    fDrawingNumber++;
    BMessage* pause = new BMessage(STOP_DRAWING);
    pause->AddInt32("drawing", fDrawingNumber);
    _SetButtonCommand("Pause", pause);
    Sync();

    delete fSession;
    fSession = new DrawingSession(this);
    threadID = spawn_thread(DrawImage, "Drawer", B_REAL_TIME_DISPLAY_PRIORITY, this);
    // The thread itself is made when it is resumed, which fails when memory is short.
    if (threadID > 0 && resume_thread(threadID) != B_OK)
        threadID = 0;
    if (threadID <= 0) {
        delete fSession;
        fSession = nullptr;
        threadID = 0;
        _SetButtonCommand("Draw!", new BMessage(DRAW_BUTTON));
        RunInfoAlert("Can't draw the curve!", "Ok", "cantDraw");
    }
}

void clsMainWindow::_StopDrawing()
{
    if (threadID > 0) {
        // The drawing thread notices the request within one segment, lets go of its layer and
        // ends; whatever it stroked becomes a layer like any finished curve.
        fSession->RequestStop();
        status_t ignored;
        wait_for_thread(threadID, &ignored);
        threadID = 0;
        fSession->FinishAfterStop();
        delete fSession;
        fSession = nullptr;
    } else {
        threadID = 0;
        RunInfoAlert("Can't stop drawing the curve, since nothing draws it!", "Ok", "cantStop");
    }
    _SetButtonCommand("Draw!", new BMessage(DRAW_BUTTON));
}

bool clsMainWindow::_PausesAnEndedDrawing(const BMessage* message) const
{
    // "Pause" pressed just as its drawing ends is queued behind the drawing's completion; the
    // person asked to stop a drawing that has stopped by itself, which needs no alert.
    int32 named = 0;
    if (message->FindInt32("drawing", &named) != B_OK)
        return false;
    return threadID <= 0 || named != fDrawingNumber;
}

void clsMainWindow::_DrawingComplete()
{
    // A completion posted by a drawing that was stopped afterwards arrives late; the drawing
    // running now, if any, is not the one that finished.
    if (fSession != nullptr && !fSession->HasFinished())
        return;
    if (fSession != nullptr) {
        status_t ignored;
        wait_for_thread(threadID, &ignored);
        delete fSession;
        fSession = nullptr;
    }
    threadID = 0;
    _SetButtonCommand("Draw!", new BMessage(DRAW_BUTTON));
    Rebuild_Layers();
}

void clsMainWindow::_Clear()
{
    if (fSession != nullptr && threadID > 0)
        _StopDrawing();

    for (int index = 0; index < MAX_LAYERS; index++) {
        if (layers[index + 1] != nullptr) {
            M_layers->RemoveItem(layers[index + 1]);
            delete layers[index + 1];
            layers[index + 1] = nullptr;
        }
        if (Drawing->layers[index] != nullptr) {
            delete Drawing->layers[index];
            Drawing->layers[index] = nullptr;
        }
    }
    Drawing->Draw();
}

void clsMainWindow::_ShowPanelWindow(BWindow* panelWindow)
{
    if (panelWindow != nullptr)
        panelWindow->SetWorkspaces(B_CURRENT_WORKSPACE);
}
