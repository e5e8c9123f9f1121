// The application object and the command vocabulary every part of the program shares.
#pragma once

#include <AppDefs.h>
#include <Application.h>
#include <SupportDefs.h>

class clsMainWindow;

// Named commands, in the order the program's vocabulary lists them.
const uint32 MENU_FILE_CLEAR = 'MFnw';
const uint32 MENU_FILE_OPEN = 'MFop';
const uint32 MENU_FILE_CLOSE = 'MFcl';
const uint32 MENU_FILE_SAVE = 'MFsv';
const uint32 MENU_FILE_SAVEAS = 'MFsa';
const uint32 MENU_FILE_PAGESETUP = 'MFps';
const uint32 MENU_FILE_PRINT = 'MFpr';
const uint32 MENU_FILE_QUIT = 'MFqu';
const uint32 MENU_OPT_HELLO = 'MOhl';
const uint32 STOP_DRAWING = 'Stdr';
const uint32 DRAW_BUTTON = 'draw';
const uint32 DRAWING_COMPLETE = 'comp';
const uint32 BRING_TO_FRONT = 'Mbtf';
const uint32 BRING_FORWARD = 'Mbfw';
const uint32 SEND_BACKWARD = 'Msbw';
const uint32 SEND_TO_BACK = 'Mstb';
const uint32 DELETE_LAYER = 'Mdlt';

// Commands that controls, panels and the canvas build where they send them.
const uint32 BG_RED = 'Bgrd';
const uint32 BG_GREEN = 'Bggr';
const uint32 BG_BLUE = 'Bgbl';
const uint32 BG_CYAN = 'Bgcy';
const uint32 BG_YELLOW = 'Bgye';
const uint32 BG_PINK = 'Bgpi';
const uint32 BG_GREY = 'Bgge';
const uint32 PEN_RED = 'red';
const uint32 PEN_GREEN = 'gre';
const uint32 PEN_BLUE = 'blu';
const uint32 PEN_YELLOW = 'yel';
const uint32 PEN_VIOLET = 'vio';
const uint32 PEN_ORANGE = 'ora';
const uint32 PEN_RAINBOW = 'rai';
const uint32 PEN_RANDOM = 'ran';
const uint32 FIXED_ANGLE_TOGGLED = 'ang';
const uint32 THIRD_GEAR_TOGGLED = 'trd';
const uint32 OPEN_PANEL_DONE = 'ofpl';
const uint32 SAVE_PANEL_DONE = 'sfpl';
const uint32 DRAG_START = 'drat';
const uint32 SAVE_FORMAT_CHOSEN = 'sfpf';
const uint32 SAVE_SETTINGS = 'sfps';

// What the process returns: B_ERROR until the application exists, B_OK once it runs,
// B_NO_MEMORY when the application or its window could not be built.
extern int AppReturnValue;

class clsApp : public BApplication
{
public:
    clsApp();
    virtual ~clsApp();
    virtual void Pulse();
    virtual void ReadyToRun();

    clsMainWindow* iMainWindow;

private:
    // The window deletes itself when it quits; the messenger tells whether it still exists
    // without touching it.
    BMessenger fMainWindowMessenger;
};
