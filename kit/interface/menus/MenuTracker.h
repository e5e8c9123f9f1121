// MenuTracker: shows the menus of one menu bar or menu field on screen and follows the
// pointer and the keyboard through them until an item is chosen or the menus close.
#pragma once

#include <Handler.h>
#include <Point.h>
#include <Rect.h>

#include <memory>
#include <vector>

class BBitmap;
class BMenu;
class BMenuBar;
class BMenuField;
class BMenuItem;
class BMessage;
class BWindow;

namespace kit {

// Every open pop-up menu is a Menu window of the display server (override-redirect with
// grabs on X11). The tracker is a handler of the window that holds its menu bar or field,
// and it is the target of those Menu windows, so every event of a tracking session is
// handled in that window's thread with the window locked; the menus are drawn there too,
// into a bitmap per open menu whose pixels are presented to the server. Nothing is shared
// with another thread.
//
// Levels: for a menu bar, level 0 is the bar itself (drawn in its window) and level 1 the
// menu of the selected title; for a menu field, level 0 is its pop-up. Each further level
// is the submenu of the selected item of the level before, opened to its right (to its
// left where the screen ends; a menu that would run off the bottom moves up).
//
// The pointer: a press on a title opens its menu; releasing on the title keeps it open,
// releasing on an item chooses it, as does a later click. Moving over another title
// switches menus; resting on an item with a submenu opens it. A press outside every menu
// closes them all. The keyboard: Up and Down move in a menu, Right opens a submenu (or goes
// to the next title), Left closes one (or goes to the previous title), Enter and the space
// bar choose, Escape closes a submenu or, at the first level, everything.
//
// Choosing an item closes all menus first and then invokes the item; disabled items and
// separators cannot be chosen.
class MenuTracker : public BHandler
{
public:
    // `root` is a menu bar (with `field` nullptr) or the pop-up menu of `field`.
    MenuTracker(BMenu* root, BMenuField* field);
    virtual ~MenuTracker();

    // Joins the window as one of its handlers (and leaves it, closing the menus).
    void Attach(BWindow* window);
    void Detach();

    virtual void MessageReceived(BMessage* message) override;

    // Starts tracking: at a title of the bar, or with the field's pop-up. By keyboard, the
    // first enabled item (the marked one in a pop-up) is selected.
    void OpenFromBar(BMenuItem* title, bool byKeyboard, bool byPress);
    void OpenPopUp(bool byKeyboard, bool byPress);
    void Close();
    bool IsTracking() const { return !fLevels.empty(); }
    // Closes every menu open in `window` (locked by the caller): something that needs the
    // user's attention, an alert, is about to open over it.
    static void CloseAllIn(BWindow* window);

    // Pointer events that reach the bar or field itself while tracking (during the press
    // that opened a menu the server keeps the pointer with that window).
    void HandlePointer(uint32 what, BPoint screenWhere);

    // A key with the command modifier: invokes the enabled item of the bar (or of its
    // submenus) with that shortcut and exactly those modifiers. Returns true when the key
    // belonged to an item, also a disabled one (then nothing is invoked).
    bool HandleShortcut(const char* bytes, uint32 modifiers);

    // Notifications from the menus (the window is locked).
    void MenuChanged(BMenu* menu);
    void ItemRemoved(BMenu* menu, BMenuItem* item);
    void MenuDeleted(BMenu* menu);

    // The item of `menu` (or of its submenus) that has `shortcut` with `modifiers`, enabled
    // or not; `enabledOnly` skips disabled ones.
    static BMenuItem* FindShortcut(BMenu* menu, char shortcut, uint32 modifiers, bool enabledOnly);

private:
    struct Level;

    bool _IsBarLevel(size_t index) const;
    BRect _LevelScreenFrame(size_t index) const;
    int32 _HitTest(BPoint screenWhere, BMenuItem** item) const;
    BMenuItem* _Selected(size_t level) const;
    void _Select(size_t level, BMenuItem* item);
    void _SelectStep(size_t level, int32 direction);
    void _OpenLevel(BMenu* menu, BRect anchor, bool below);
    void _OpenSubmenu(size_t level, BMenuItem* item);
    void _CloseFrom(size_t level);
    void _SwitchTitle(BMenuItem* title, bool selectFirst);
    void _StepTitle(int32 direction);
    void _Render(size_t level);
    void _Choose(BMenuItem* item);
    void _KeyDown(const char* bytes);
    void _PointerMoved(BPoint where);
    void _PointerDown(BPoint where);
    void _PointerUp(BPoint where);
    BRect _FieldBox() const;

    BMenu* fRoot;
    BMenuBar* fBar;
    BMenuField* fField;
    BWindow* fWindow = nullptr;
    std::vector<std::unique_ptr<Level>> fLevels;
    bool fPressOpened = false; // the press that opened the menus is still held
    bool fDragged = false; // ... and the pointer went into a menu since
};

} // namespace kit
