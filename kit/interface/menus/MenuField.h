// BMenuField: a label and a pop-up button that opens a menu and shows its choice.
#pragma once

#include <View.h>

#include <memory>
#include <string>

class BMenu;
class BMenuItem;

namespace kit {
class MenuTracker;
}

// The label sits left of the divider, the pop-up button right of it. The button shows the
// label of the field's menu item (MenuItem()): the menu's name, or, for a menu that takes
// its label from the marked item, that item's label. Clicking the button, or pressing the
// space bar or Down while the field has the focus, opens the menu below it.
//
// The field owns the menu (through its menu item) and deletes it. Its height is always
// the natural height of one line of its font in a button (22 pixels with the plain font);
// a taller frame keeps its height.
class BMenuField : public BView
{
public:
    BMenuField(BRect frame, const char* name, const char* label, BMenu* menu,
        uint32 resizingMode = B_FOLLOW_LEFT | B_FOLLOW_TOP, uint32 flags = B_WILL_DRAW | B_NAVIGABLE);
    virtual ~BMenuField();

    virtual void AttachedToWindow() override;
    virtual void DetachedFromWindow() override;
    virtual void Draw(BRect updateRect) override;
    virtual void MouseDown(BPoint where) override;
    virtual void MouseMoved(BPoint where, uint32 transit, const BMessage* dragMessage) override;
    virtual void MouseUp(BPoint where) override;
    virtual void KeyDown(const char* bytes, int32 numBytes) override;
    virtual void MakeFocus(bool focus = true) override;
    virtual void GetPreferredSize(float* width, float* height) override;

    BMenu* Menu() const { return fMenu; }
    BMenuItem* MenuItem() const { return fMenuItem.get(); }

    void SetLabel(const char* label);
    const char* Label() const;
    virtual void SetEnabled(bool enabled);
    bool IsEnabled() const { return fEnabled; }
    void SetDivider(float xCoordinate);
    float Divider() const { return fDivider; }

    // Kit extensions: the pop-up button's rectangle in the field's coordinates, and
    // whether its menu is open.
    BRect MenuFrame() const;
    bool IsTracking() const;

private:
    friend class BMenu;

    void _MenuDeleted(BMenu* menu);
    void _ForwardPointer(uint32 what, BPoint where);

    std::string fLabel;
    bool fHasLabel;
    BMenu* fMenu;
    std::unique_ptr<BMenuItem> fMenuItem;
    std::unique_ptr<kit::MenuTracker> fMenuTracker;
    float fDivider;
    bool fEnabled = true;
    bool fWantsNavigation;
};
