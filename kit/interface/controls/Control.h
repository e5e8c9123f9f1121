// BControl: the base of the views that hold a value and send a message when the user
// changes it (buttons, check boxes, radio buttons, text fields, sliders).
#pragma once

#include <Invoker.h>
#include <View.h>

#include <string>

// Values of two-state controls.
enum {
    B_CONTROL_OFF = 0,
    B_CONTROL_ON = 1,
};

// A control is a view and an invoker. It owns its message (SetMessage frees the old one).
// Invoke() sends a copy of the message, with "when" (int64, system_time() of the call),
// "source" (pointer, the control) and "be:value" (int32, the value) added, to the target;
// a control without a valid target sends to its window. Invoke works before the window's
// thread runs: the copy waits in the window's queue.
//
// A disabled control is drawn dimmed, takes no mouse or keyboard input and leaves the
// keyboard navigation (its B_NAVIGABLE flag is put aside until it is enabled again).
//
// Colours: a control draws on its view colour. Unless the view colour was set before the
// control was attached, the control takes its parent's view colour when it is attached
// (check boxes and radio buttons instead paint no background, and let their parent show).
//
// Natural height: a control made with a frame whose bottom lies above its top keeps the
// frame's left, top and right edges and takes the height GetPreferredSize() gives, also
// after later changes of the settings that decide it.
class BControl : public BView, public BInvoker
{
public:
    BControl(BRect frame, const char* name, const char* label, BMessage* message, uint32 resizingMode,
        uint32 flags);
    virtual ~BControl();

    virtual void AttachedToWindow() override;
    virtual void MakeFocus(bool focus = true) override;
    virtual void WindowActivated(bool active) override;

    virtual void SetLabel(const char* label); // redraws; nullptr means no label
    const char* Label() const; // nullptr when there is none

    virtual void SetValue(int32 value); // redraws when the value changes
    int32 Value() const { return fValue; }

    virtual void SetEnabled(bool enabled);
    bool IsEnabled() const { return fEnabled; }

    virtual status_t Invoke(BMessage* message = nullptr) override;

protected:
    // Changes the value without drawing.
    void SetValueNoUpdate(int32 value) { fValue = value; }

    // Press-and-release tracking for the controls that act on a click: Begin (from
    // MouseDown) captures the pointer and shows the control pressed, Update follows the
    // pointer in and out, End (from MouseUp) returns whether the button was released
    // inside an enabled control.
    void BeginClickTracking();
    void UpdateClickTracking(BPoint where);
    bool EndClickTracking(BPoint where);
    bool IsPressed() const { return fPressed; }

    // Gives a control made with a bottom above its top its natural height; each concrete
    // control calls it at the end of its constructor, once its preferred size is known.
    // Such a control keeps following its natural height: settings that change it (a label,
    // limit labels, hash marks) call RefreshNaturalHeight.
    void ApplyNaturalHeight();
    void RefreshNaturalHeight();

    // For controls that paint only their marks and label (check boxes, radio buttons):
    // they keep the transparent view colour, so that what lies behind them (a box's
    // label, a neighbour they overlap) shows through their empty parts.
    void ShowParentBehind() { fShowParentBehind = true; }

    // The modifiers of the input message being handled, 0 outside of one.
    uint32 CurrentModifiers() const;

    // The colours of the label and of the control's marks for the present state.
    rgb_color LabelColor() const;

private:
    std::string fLabel;
    bool fHasLabel;
    int32 fValue = 0;
    bool fEnabled = true;
    bool fTracking = false;
    bool fPressed = false;
    bool fWantsNavigation;
    bool fNaturalHeight = false;
    bool fShowParentBehind = false;
};
