// BMenuBar: the row of menu titles at the top of a window.
#pragma once

#include <Menu.h>

#include <memory>

namespace kit {
class MenuShortcutFilter;
class MenuTracker;
}

enum menu_bar_border {
    B_BORDER_FRAME,
    B_BORDER_CONTENTS,
    B_BORDER_EACH_ITEM,
};

// A view in its window. With `resizeToFit` it takes the height of one line of its font
// (21 pixels with the plain font) and, when it lies directly in the window, the window's
// width. Clicking a title opens its menu below it; see kit::MenuTracker for how the menus
// follow the pointer and the keys. F10 opens the first menu from the keyboard.
//
// Items send their message to their target or, without one, to this bar's window. While
// the bar is in a window, Ctrl with a key (and exactly the modifiers of an item's
// shortcut, besides Ctrl) anywhere in that window invokes the enabled item with that
// shortcut, also inside submenus; a disabled item's shortcut does nothing.
class BMenuBar : public BMenu
{
public:
    BMenuBar(BRect frame, const char* name, uint32 resizingMode = B_FOLLOW_LEFT_RIGHT | B_FOLLOW_TOP,
        menu_layout layout = B_ITEMS_IN_ROW, bool resizeToFit = true);
    virtual ~BMenuBar();

    virtual void AttachedToWindow() override;
    virtual void DetachedFromWindow() override;
    virtual void MouseDown(BPoint where) override;
    virtual void MouseMoved(BPoint where, uint32 transit, const BMessage* dragMessage) override;
    virtual void MouseUp(BPoint where) override;
    virtual void FrameResized(float width, float height) override;

    virtual void SetBorder(menu_bar_border border);
    menu_bar_border Border() const { return fBorder; }

    // Kit extension: whether a menu of this bar is open.
    bool IsTracking() const;

private:
    friend class kit::MenuShortcutFilter;

    bool _HandleShortcut(const char* bytes, uint32 modifiers);
    void _OpenByKeyboard();
    void _ForwardPointer(uint32 what, BPoint where);

    bool fResizeToFit;
    menu_bar_border fBorder = B_BORDER_FRAME;
    std::unique_ptr<kit::MenuTracker> fMenuTracker;
    kit::MenuShortcutFilter* fFilter = nullptr; // owned by the window while installed
};
