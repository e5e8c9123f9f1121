// The main window: the menus, the column of controls, the canvas and the two file panels, and
// the one handler through which every command of the program takes effect.
#pragma once

#include <atomic>

#include <Bitmap.h>
#include <Button.h>
#include <CheckBox.h>
#include <FilePanel.h>
#include <Menu.h>
#include <MenuBar.h>
#include <MenuItem.h>
#include <OS.h>
#include <Slider.h>
#include <TextControl.h>
#include <Window.h>

const int MAX_LAYERS = 20;

class DrawView;
class LayerItem;
class TranslatorSavePanel;
class DrawingSession;

class clsMainWindow : public BWindow
{
public:
    clsMainWindow();
    virtual ~clsMainWindow();
    virtual void MessageReceived(BMessage* Message);
    virtual bool QuitRequested();

    // The gear arithmetic, kept here by placement; it reads no state of the window.
    static void function(double* x, double* y, int main_R, int int_R, int hole_P, double deg);
    static int GCD(int a, int b);

    // The drawing thread's entry; its argument is the window.
    static int32 DrawImage(void* tis);

    void SetImage(BMessage* message);
    void SaveImage(BMessage* message);

    void compact_layers();
    void Bring_to_front(LayerItem* to_be_first);
    void Send_to_back(LayerItem* to_be_last);
    void Swap_layers(int no_a, int no_b);
    void Swap_layers(LayerItem* a, LayerItem* b);
    void Rebuild_Layers();

    BMenuBar* menubar;
    BMenu* M_file;
    BMenu* M_layers;
    BMenu* M_backgr;
    LayerItem* layers[MAX_LAYERS + 1];
    BMenuItem* MI_del;
    BTextControl* main_rad;
    BTextControl* sub_rad;
    BTextControl* int_rad;
    BTextControl* hole_pos;
    BButton* drawB;
    BButton* clearB;
    int main_R, sub_R, int_R, hole_P;
    BCheckBox* angle;
    BCheckBox* trdg;
    BSlider* pen_width;
    int cur_GCD;
    DrawView* Drawing;
    BView* im_bit;
    // Shared with the drawing thread, which reads it and, for the random pen, changes it
    // without the window's lock.
    std::atomic<rgb_color> Colour;
    TranslatorSavePanel* savepanel;
    BFilePanel* openpanel;
    thread_id threadID;

    // Whether the "Random" pen button is on, as the drawing thread reads it at every point.
    bool RandomPenOn() const { return fRandomPen.load(std::memory_order_relaxed); }

    // The drawing in progress, or null; written only with the window locked.
    DrawingSession* Session() const { return fSession; }

private:
    void _StartDrawing();
    void _StopDrawing();
    bool _PausesAnEndedDrawing(const BMessage* message) const;
    void _DrawingComplete();
    void _Clear();
    void _SetBackgroundColour(uint32 code);
    void _SetPenFromCode(uint32 code);
    void _SetPenColour(uint8 red, uint8 green, uint8 blue);
    void _HandleMoveCommand(BMessage* message);
    void _HandleDeleteLayer(BMessage* message);
    void _RemoveBackgroundPicture();
    void _ShowPanelWindow(BWindow* panelWindow);
    void _SetButtonCommand(const char* label, BMessage* message);

    friend class DrawingSession;
    std::atomic<bool> fRandomPen;
    DrawingSession* fSession;
    // Counts the drawings started, so that a press of "Pause" names the one it meant.
    int32 fDrawingNumber;
};

// The count of live layer entries, the Background entry included.
extern int overall_number;
