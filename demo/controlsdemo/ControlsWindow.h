// ControlsWindow: the demo window with every control and menu of the kit.
#pragma once

#include <Window.h>

#include <string>
#include <vector>

class BBox;
class BButton;
class BCheckBox;
class BMenu;
class BMenuBar;
class BMenuField;
class BRadioButton;
class BScrollBar;
class BSlider;
class BStringView;
class BTextControl;
class ItemListView;

class ControlsWindow : public BWindow
{
public:
    static constexpr const char* kTitle = "Controls Demo";

    // Four characters in single quotes pack into one 32-bit value, which is why the codes fit a
    // uint32. They must stay distinct, since the code is what tells one command from another. The
    // enum is public because LayerMenu builds its items' messages from kMsgLayerFront and
    // kMsgLayerDelete.
    enum : uint32 {
        kMsgNew = 'dnew',
        kMsgOpen = 'dopn',
        kMsgSave = 'dsav',
        kMsgSaveAs = 'dsva',
        kMsgPrint = 'dprt',
        kMsgQuit = 'dqui',
        kMsgGrid = 'dgrd',
        kMsgSize = 'dsiz',
        kMsgAddLayer = 'dlad',
        kMsgLayerFront = 'dlfr',
        kMsgLayerDelete = 'dldl',
        kMsgAbout = 'dabo',
        kMsgAboutThread = 'dabt',
        kMsgAlertAnswer = 'dans',
        kMsgPenRed = 'dpre',
        kMsgPenGreen = 'dpgr',
        kMsgPenBlue = 'dpbl',
        kMsgWidth = 'dwid',
        kMsgWidthChanging = 'dwic',
        kMsgGridBox = 'dcgr',
        kMsgSnapBox = 'dcsn',
        kMsgName = 'dnam',
        kMsgNameChanged = 'dnmc',
        kMsgShape = 'dshp',
        kMsgApply = 'dapl',
        kMsgReset = 'drst',
    };

    // BRect edges are inclusive, so the content is 459 - 100 + 1 = 460 pixels wide and 469 - 100 +
    // 1 = 370 high.
    static BRect DefaultFrame() { return BRect(100, 100, 559, 469); }

    ControlsWindow();

    virtual void MessageReceived(BMessage* message) override;
    virtual bool QuitRequested() override;

    // What the window has handled, for tests (read with the window locked).
    const std::vector<uint32>& Received() const { return fReceived; }
    int32 CountReceived(uint32 what) const;
    // The button index of the last alert answered (-1 before any).
    int32 LastAlertAnswer() const { return fLastAnswer; }
    int32 AppliedCount() const { return fApplied; }

    // None of these pointers has an initial value here, unlike the counters at the end of the
    // class, so they must not be read before they are set.
    BMenuBar* menuBar;
    BMenu* fileMenu;
    BMenu* optionsMenu;
    BMenu* layersMenu;
    BMenu* helpMenu;
    BRadioButton* redButton;
    BRadioButton* greenButton;
    BRadioButton* blueButton;
    BSlider* widthSlider;
    BCheckBox* gridBox;
    BCheckBox* snapBox;
    BTextControl* nameField;
    BTextControl* lockedField;
    BMenuField* shapeField;
    BStringView* status;
    ItemListView* list;
    BScrollBar* scrollBar;
    BButton* applyButton;
    BButton* resetButton;

private:
    void _BuildMenus();
    void _BuildControls();
    // The items of a LayerMenu put a pointer to their own menu in "sender", and nothing else in
    // the message tells one layer from another. That pointer is good only while the menu exists.
    void _DeleteLayer(BMessage* message);
    void _BringLayerToFront(BMessage* message);
    void _AddLayer(const char* name);
    void _SetStatus(const std::string& text);
    // Static because a thread entry is a plain function taking a void*; there is no this, so
    // whatever it needs has to come through data.
    static int32 _AlertThread(void* data);

    std::vector<uint32> fReceived;
    int32 fLastAnswer = -1;
    int32 fApplied = 0;
    int32 fLayersMade = 0;
};
