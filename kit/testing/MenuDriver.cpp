/*
 * Operates menus as a person would, with clicks and mouse moves, and reads their state directly
 * from the menu objects. Paths such as "File/Open" are split into labels and resolved from the
 * window's menu bar downwards. Reading methods look at the objects through fWindows and need no
 * open menu, except for ItemFrame(), which reports places on screen. _Walk() opens one level after
 * another, waiting after each step, because an item can be located only while its menu is open.
 */
#include "MenuDriver.h"

#include "HeadlessDisplay.h"
#include "Idle.h"

#include <Menu.h>
#include <MenuBar.h>
#include <MenuField.h>
#include <MenuItem.h>
#include <SeparatorItem.h>
#include <Window.h>

#include <cmath>
#include <functional>

namespace harness {

namespace {

    // Rounded down to whole pixels: edges 10 and 25 give 17.5, hence 17.
    BPoint Centre(BRect rect)
    {
        return BPoint(std::floor((rect.left + rect.right) / 2), std::floor((rect.top + rect.bottom) / 2));
    }

    // Searches depth first, the view itself before its children, so the first bar in child order
    // wins.
    BMenuBar* FindBarIn(BView* view)
    {
        if (BMenuBar* bar = dynamic_cast<BMenuBar*>(view))
            return bar;
        for (int32 i = 0; i < view->CountChildren(); i++) {
            if (BMenuBar* bar = FindBarIn(view->ChildAt(i)))
                return bar;
        }
        return nullptr;
    }

    MenuItemState StateOf(BMenuItem* item)
    {
        MenuItemState state;
        state.label = item->Label();
        state.enabled = item->IsEnabled();
        state.marked = item->IsMarked();
        state.separator = dynamic_cast<BSeparatorItem*>(item) != nullptr;
        state.hasSubmenu = item->Submenu() != nullptr;
        state.shortcut = item->Shortcut(&state.modifiers);
        return state;
    }

    // Reads only the screen's window list and locks no window, so it also works while a window's
    // thread is held up by an alert.
    size_t CountModals()
    {
        size_t count = 0;
        for (const HeadlessWindow& window : HeadlessDisplay::Screen().Windows())
            count += window.visible && window.kind == WindowKind::Modal ? 1 : 0;
        return count;
    }

    // Waits until the program is idle, or until another modal window is shown than the
    // `modals` there were: a window whose thread waits in an alert's Go() keeps its lock, so
    // the program never looks idle then.
    bool Settle(size_t modals)
    {
        // Idle::Wait() gets only 0.1 s per round, so that a new modal window is noticed soon; the
        // whole wait is bounded by WaitFor()'s default timeout.
        return Idle::WaitFor([&] { return CountModals() > modals || Idle::Wait(100000); });
    }

} // namespace

// An empty title means the active window. The messenger is an invalid one when no window is active
// or the active one is a peer.
BMessenger MenuDriver::_Window(const std::string& title) const
{
    if (!title.empty())
        return fWindows.WindowByTitle(title);
    const uint32 active = HeadlessDisplay::Screen().ActiveWindow();
    for (const HeadlessWindow& window : HeadlessDisplay::Screen().Windows()) {
        if (window.id == active && !window.peer)
            return window.target;
    }
    return BMessenger();
}

// "File/Open" gives {"File", "Open"} and "File/" gives {"File", ""}, while an empty path gives no
// parts. There is no escape, so a label containing a slash can't be reached by path.
std::vector<std::string> MenuDriver::_Split(const std::string& path)
{
    std::vector<std::string> parts;
    if (path.empty())
        return parts;
    size_t start = 0;
    while (true) {
        const size_t slash = path.find('/', start);
        parts.push_back(path.substr(start, slash == std::string::npos ? std::string::npos : slash - start));
        if (slash == std::string::npos)
            break;
        start = slash + 1;
    }
    return parts;
}

BMenuBar* MenuDriver::_FindBar(BWindow* window)
{
    for (int32 i = 0; i < window->CountChildren(); i++) {
        if (BMenuBar* bar = FindBarIn(window->ChildAt(i)))
            return bar;
    }
    return nullptr;
}

// Accepts a null menu, which lets callers pass on a missing bar or submenu unchecked. With
// duplicate labels the first item wins.
BMenuItem* MenuDriver::_Child(BMenu* menu, const std::string& label)
{
    if (menu == nullptr)
        return nullptr;
    for (int32 i = 0; i < menu->CountItems(); i++) {
        BMenuItem* item = menu->ItemAt(i);
        if (dynamic_cast<BSeparatorItem*>(item) == nullptr && label == item->Label())
            return item;
    }
    return nullptr;
}

// Follows the first `count` labels: for {"File", "Open"}, 1 gives the File item and 2 the Open
// item. Returns nullptr for a count of 0, an unknown label, or a path that goes on below an item
// without a submenu.
BMenuItem* MenuDriver::_Resolve(BWindow* window, const std::vector<std::string>& parts, size_t count)
{
    BMenu* menu = _FindBar(window);
    BMenuItem* item = nullptr;
    for (size_t i = 0; i < count && i < parts.size(); i++) {
        item = _Child(menu, parts[i]);
        if (item == nullptr)
            return nullptr;
        menu = item->Submenu();
    }
    return item;
}

// `frame` and `enabled` are written only when the item exists and the menu holding it is open;
// otherwise the result is false.
bool MenuDriver::_ItemScreenFrame(const BMessenger& window, const std::vector<std::string>& parts,
    size_t count, BRect* frame, bool* enabled) const
{
    bool shown = false;
    fWindows.WithWindow(window, [&](BWindow* target) {
        BMenuItem* item = _Resolve(target, parts, count);
        if (item == nullptr || item->Menu() == nullptr || !item->Menu()->IsOpen())
            return;
        // Item frames are in the menu's own coordinates, so the origin of its bounds is taken off.
        // With the menu at (100, 50) on screen and bounds starting at (0, 20), an item at y 30
        // appears at y 60.
        const BPoint offset = item->Menu()->ScreenLocation() - item->Menu()->Bounds().LeftTop();
        *frame = item->Frame().OffsetByCopy(offset.x, offset.y);
        *enabled = item->IsEnabled();
        shown = true;
    });
    return shown;
}

bool MenuDriver::ItemFrame(const std::string& path, BRect* screenFrame, const std::string& windowTitle) const
{
    const std::vector<std::string> parts = _Split(path);
    bool enabled = false;
    return !parts.empty()
        && _ItemScreenFrame(_Window(windowTitle), parts, parts.size(), screenFrame, &enabled);
}

// Opens the path level by level; `choose` decides whether the last item is clicked or just pointed
// at.
bool MenuDriver::_Walk(const std::string& path, const std::string& windowTitle, bool choose)
{
    const std::vector<std::string> parts = _Split(path);
    const BMessenger window = _Window(windowTitle);
    if (parts.empty() || !window.IsValid())
        return false;
    for (size_t i = 1; i <= parts.size(); i++) {
        BRect frame;
        bool enabled = false;
        // Each item is located only now, since the step before had to open its menu. A missing or
        // disabled item closes what is open, so a failed walk leaves no half-open menus behind.
        if (!_ItemScreenFrame(window, parts, i, &frame, &enabled) || !enabled) {
            Close();
            return false;
        }
        const BPoint centre = Centre(frame);
        const bool last = i == parts.size();
        // Counted before the click, so that an alert opened by it shows up as an increase in
        // Settle().
        const size_t modals = CountModals();
        // For "File/Recent/Clear" with `choose`, File is clicked, Recent is pointed at to open its
        // submenu, and Clear is clicked.
        if (i == 1 || (last && choose)) {
            fMouse.Click(centre);
        } else {
            fMouse.MoveTo(centre);
        }
        if (!(last ? Settle(modals) : Idle::Wait()))
            return false;
    }
    return true;
}

bool MenuDriver::Invoke(const std::string& path, const std::string& windowTitle)
{
    const std::vector<std::string> parts = _Split(path);
    // A single label names an item of the bar itself, which Open() handles.
    if (parts.size() < 2)
        return false;
    MenuItemState state;
    // Checked before any click, so an unknown or disabled item, or one with a submenu, is refused
    // without touching the screen.
    if (!Item(path, &state, windowTitle) || state.hasSubmenu || !state.enabled)
        return false;
    if (!_Walk(path, windowTitle, true))
        return false;
    // Choosing an item should dismiss the menus; one still open counts as failure.
    return !AnyMenuOpen();
}

bool MenuDriver::Open(const std::string& path, const std::string& windowTitle)
{
    return _Walk(path, windowTitle, false);
}

bool MenuDriver::AnyMenuOpen() const
{
    for (const HeadlessWindow& window : HeadlessDisplay::Screen().Windows()) {
        if (window.visible && window.kind == WindowKind::Menu)
            return true;
    }
    return false;
}

// Does nothing and succeeds when no menu is open, so it can be called at any time.
bool MenuDriver::Close()
{
    if (!AnyMenuOpen())
        return true;
    // A click on the desktop, away from every window, as a person dismisses a menu.
    BPoint outside(HeadlessDisplay::kWidth - 2, HeadlessDisplay::kHeight - 2);
    // The spot is near the bottom right corner, (1278, 798), and moves to the bottom left if a
    // visible window covers it.
    for (const HeadlessWindow& window : HeadlessDisplay::Screen().Windows()) {
        if (window.visible && window.frame.Contains(outside))
            outside = BPoint(1, HeadlessDisplay::kHeight - 2);
    }
    fMouse.Click(outside);
    return Idle::Wait() && !AnyMenuOpen();
}

// An empty path lists the menu bar's items. The list is empty when the path is unknown or its item
// has no submenu; separators are included.
std::vector<MenuItemState> MenuDriver::Items(const std::string& path, const std::string& windowTitle) const
{
    std::vector<MenuItemState> items;
    const std::vector<std::string> parts = _Split(path);
    fWindows.WithWindow(_Window(windowTitle), [&](BWindow* window) {
        BMenu* menu = _FindBar(window);
        if (!parts.empty()) {
            BMenuItem* item = _Resolve(window, parts, parts.size());
            menu = item != nullptr ? item->Submenu() : nullptr;
        }
        if (menu == nullptr)
            return;
        for (int32 i = 0; i < menu->CountItems(); i++)
            items.push_back(StateOf(menu->ItemAt(i)));
    });
    return items;
}

// `state` is left untouched when the result is false, which includes an empty path.
bool MenuDriver::Item(const std::string& path, MenuItemState* state, const std::string& windowTitle) const
{
    const std::vector<std::string> parts = _Split(path);
    bool found = false;
    fWindows.WithWindow(_Window(windowTitle), [&](BWindow* window) {
        if (BMenuItem* item = _Resolve(window, parts, parts.size())) {
            *state = StateOf(item);
            found = true;
        }
    });
    return found;
}

// Works in two rounds: click the field to open its menu, then find the item in the open menu and
// click it.
bool MenuDriver::ChooseFromField(
    const std::string& fieldName, const std::string& itemLabel, const std::string& windowTitle)
{
    BPoint button;
    bool found = false;
    fWindows.WithView(
        fieldName,
        [&](BView* view) {
            if (BMenuField* field = dynamic_cast<BMenuField*>(view)) {
                button = Centre(field->ConvertToScreen(field->MenuFrame()));
                // A disabled field is treated like a missing one and is not clicked.
                found = field->IsEnabled();
            }
        },
        windowTitle);
    if (!found)
        return false;
    fMouse.Click(button);
    if (!Idle::Wait())
        return false;

    BPoint item;
    bool shown = false;
    fWindows.WithView(
        fieldName,
        [&](BView* view) {
            BMenuField* field = dynamic_cast<BMenuField*>(view);
            BMenu* menu = field != nullptr ? field->Menu() : nullptr;
            BMenuItem* choice = _Child(menu, itemLabel);
            // A null choice also covers a null menu, because _Child() returns nullptr for one;
            // this test must stay first.
            if (choice == nullptr || !menu->IsOpen() || !choice->IsEnabled())
                return;
            // The same conversion to screen coordinates as in _ItemScreenFrame(), applied to the
            // item's centre.
            item = menu->ScreenLocation() + Centre(choice->Frame()) - menu->Bounds().LeftTop();
            shown = true;
        },
        windowTitle);
    if (!shown) {
        Close();
        return false;
    }
    const size_t modals = CountModals();
    fMouse.Click(item);
    return Settle(modals) && !AnyMenuOpen();
}

// Returns an empty string both when no such menu field is found and when the field has no current
// item.
std::string MenuDriver::FieldText(const std::string& fieldName, const std::string& windowTitle) const
{
    std::string text;
    fWindows.WithView(
        fieldName,
        [&](BView* view) {
            if (BMenuField* field = dynamic_cast<BMenuField*>(view))
                text = field->MenuItem() != nullptr ? field->MenuItem()->Label() : "";
        },
        windowTitle);
    return text;
}

} // namespace harness
