// MenuDriver: the harness's hands and eyes for menu bars, their menus and menu fields.
#pragma once

#include "Keyboard.h"
#include "Mouse.h"
#include "WindowFinder.h"

#include <Messenger.h>

#include <string>
#include <vector>

class BMenu;
class BMenuBar;
class BMenuItem;
class BWindow;

namespace harness {

// One item of a menu as the menu holds it.
struct MenuItemState
{
    std::string label;
    bool enabled = false;
    bool marked = false;
    bool separator = false;
    bool hasSubmenu = false;
    char shortcut = 0; // 0 for none
    uint32 modifiers = 0; // B_COMMAND_KEY and any others of the shortcut
};

// Paths name items by their labels from the menu bar down, separated by '/':
// "File/Quit", "Layers/Red/Delete layer". The window is the shown window with the given
// title, or the active window when the title is empty; its menu bar is the first one in
// its view tree.
//
// The actions work with the mouse as a person would: a click on the bar's title opens its
// menu, the pointer rests on each item with a submenu so that the submenu opens, and a
// click on the last item chooses it. Each step waits until the program is idle (or, after
// the last one, until an alert is shown: its caller may be the window's thread). An action
// that cannot be finished (an item is missing, disabled or not on screen) closes the menus
// again with a click outside them and returns false.
class MenuDriver
{
public:
    // Chooses the item at `path`.
    bool Invoke(const std::string& path, const std::string& windowTitle = "");
    // Opens the menus along `path` (whose last part names an item with a submenu, or a
    // bar title) and leaves them open.
    bool Open(const std::string& path, const std::string& windowTitle = "");
    // Closes whatever menus are open, with a click outside them.
    bool Close();
    // Whether any menu window is on screen.
    bool AnyMenuOpen() const;

    // Where the item at `path` is on screen; false when its menu is not open.
    bool ItemFrame(const std::string& path, BRect* screenFrame, const std::string& windowTitle = "") const;

    // The items of the menu at `path` ("File", "Layers/Red"; "" for the bar itself), read
    // from the menu objects with the window locked. Empty when there is no such menu.
    std::vector<MenuItemState> Items(const std::string& path, const std::string& windowTitle = "") const;
    // The state of the item at `path`; false when there is none.
    bool Item(const std::string& path, MenuItemState* state, const std::string& windowTitle = "") const;

    // Opens the menu field named `fieldName` with a click and chooses the item labelled
    // `itemLabel` with another.
    bool ChooseFromField(
        const std::string& fieldName, const std::string& itemLabel, const std::string& windowTitle = "");
    // The text the menu field's pop-up button shows.
    std::string FieldText(const std::string& fieldName, const std::string& windowTitle = "") const;

    Mouse& PointerDevice() { return fMouse; }

private:
    BMessenger _Window(const std::string& title) const;
    static std::vector<std::string> _Split(const std::string& path);
    static BMenuBar* _FindBar(BWindow* window);
    static BMenuItem* _Child(BMenu* menu, const std::string& label);
    // Resolves `parts` from the bar; nullptr when one is missing.
    static BMenuItem* _Resolve(BWindow* window, const std::vector<std::string>& parts, size_t count);
    // Where the item is on screen, if its menu is shown.
    bool _ItemScreenFrame(const BMessenger& window, const std::vector<std::string>& parts, size_t count,
        BRect* frame, bool* enabled) const;
    bool _Walk(const std::string& path, const std::string& windowTitle, bool choose);

    Mouse fMouse;
    WindowFinder fWindows;
};

} // namespace harness
