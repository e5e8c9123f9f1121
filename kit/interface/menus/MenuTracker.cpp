/*
 * Runs open menus as a stack of levels, with the bar or the field's pop-up at the bottom and the
 * deepest submenu on top. Each level but the bar's has a server window and an offscreen bitmap,
 * which the menu draws into and which is then presented. Input for those windows comes to this
 * handler, which turns it into a new selection, an opened or closed level, or a chosen item. The
 * tracker must be attached to a window before it can open anything. Levels close from the top
 * down, so a submenu doesn't outlive its parent's level.
 */
#include "MenuTracker.h"

#include "Menu.h"
#include "MenuBar.h"
#include "MenuField.h"
#include "MenuItem.h"
#include "SeparatorItem.h"

#include <AppDefs.h>
#include <Bitmap.h>
#include <DisplayServer.h>
#include <Message.h>
#include <Window.h>

#include <algorithm>
#include <cctype>

namespace kit {

namespace {

    // How far a submenu overlaps its parent, so that their borders meet.
    const float kSubmenuOverlap = 2;
    // The first item of a column sits this far below the menu's top edge.
    const float kItemTop = 2;

    // Null counts as not selectable, so the result of a hit test can be passed in unchecked.
    bool IsSelectable(const BMenuItem* item)
    {
        return item != nullptr && dynamic_cast<const BSeparatorItem*>(item) == nullptr && item->IsEnabled();
    }

} // namespace

// One open menu. The bar's level has no bitmap and a serverId of 0, and other methods tell it
// apart by that.
struct MenuTracker::Level
{
    BMenu* menu = nullptr;
    uint32 serverId = 0; // 0 for the menu bar, which is drawn in its window
    std::unique_ptr<BBitmap> bitmap;
    BRect screenFrame;
};

MenuTracker::MenuTracker(BMenu* root, BMenuField* field)
    : BHandler("menu tracker")
    , fRoot(root)
    , fBar(field == nullptr ? dynamic_cast<BMenuBar*>(root) : nullptr)
    , fField(field)
{
}

MenuTracker::~MenuTracker()
{
    Close();
}

void MenuTracker::Attach(BWindow* window)
{
    if (fWindow == window)
        return;
    // Moving to another window closes the open menus first, since their windows were created as
    // children of the old one. A null window just leaves the tracker detached.
    Detach();
    fWindow = window;
    if (window != nullptr)
        window->AddHandler(this);
}

void MenuTracker::Detach()
{
    // Menus close while the handler still belongs to the window, because their server windows send
    // their input to it.
    Close();
    if (fWindow != nullptr)
        fWindow->RemoveHandler(this);
    fWindow = nullptr;
}

// #pragma mark - levels

bool MenuTracker::_IsBarLevel(size_t index) const
{
    return index == 0 && fBar != nullptr;
}

BRect MenuTracker::_LevelScreenFrame(size_t index) const
{
    // The bar moves with its window, so its frame is worked out on each call; the other frames are
    // stored when the level opens.
    if (_IsBarLevel(index))
        return fBar->ConvertToScreen(fBar->Bounds());
    return fLevels[index]->screenFrame;
}

BRect MenuTracker::_FieldBox() const
{
    if (fField == nullptr || fField->Window() == nullptr)
        return BRect();
    return fField->ConvertToScreen(fField->MenuFrame());
}

int32 MenuTracker::_HitTest(BPoint where, BMenuItem** item) const
{
    *item = nullptr;
    // Searched from the top, because a submenu overlaps its parent by two pixels and must win
    // there. The item can be null although a level is hit, for instance between items.
    for (size_t i = fLevels.size(); i-- > 0;) {
        const BRect frame = _LevelScreenFrame(i);
        if (!frame.Contains(where))
            continue;
        // With a frame at (100, 50) and bounds starting at (0, 0), the screen point (110, 60)
        // becomes (10, 10) in the menu.
        const BMenu* menu = fLevels[i]->menu;
        *item = menu->ItemAtPoint(
            BPoint(where.x - frame.left + menu->Bounds().left, where.y - frame.top + menu->Bounds().top));
        return int32(i);
    }
    return -1;
}

BMenuItem* MenuTracker::_Selected(size_t level) const
{
    if (level >= fLevels.size())
        return nullptr;
    // The items' own flags are the only record of the selection; _Select() keeps at most one of
    // them set per level.
    for (BMenuItem* item : fLevels[level]->menu->fItems) {
        if (item->fSelected)
            return item;
    }
    return nullptr;
}

void MenuTracker::_Select(size_t level, BMenuItem* item)
{
    if (level >= fLevels.size())
        return;
    // The one selected before lets go first, then the new one lights up.
    for (BMenuItem* each : fLevels[level]->menu->fItems) {
        if (each != item && each->fSelected)
            each->Highlight(false);
    }
    // Highlight() ignores an item that is already selected, so selecting it again causes no
    // redraw.
    if (item != nullptr)
        item->Highlight(true);
}

void MenuTracker::_SelectStep(size_t level, int32 direction)
{
    if (level >= fLevels.size())
        return;
    const std::vector<BMenuItem*>& items = fLevels[level]->menu->fItems;
    const int32 count = int32(items.size());
    if (count == 0)
        return;
    BMenuItem* current = _Selected(level);
    int32 index = -1;
    for (int32 i = 0; i < count; i++) {
        if (items[size_t(i)] == current)
            index = i;
    }
    // With nothing selected, start just outside the list: of five items, Down begins at -1 and
    // lands on 0, Up begins at 5 and lands on 4.
    if (index < 0)
        index = direction > 0 ? -1 : count;
    // Adding count before the modulo wraps Up from 0 to 4 in a list of five. The bound on steps
    // ends the search when no item is selectable.
    for (int32 step = 0; step < count; step++) {
        index = (index + direction + count) % count;
        if (IsSelectable(items[size_t(index)])) {
            _Select(level, items[size_t(index)]);
            return;
        }
    }
}

void MenuTracker::_Render(size_t level)
{
    Level& entry = *fLevels[level];
    // The bar is drawn by its window and has nothing to present here.
    if (entry.bitmap == nullptr)
        return;
    if (entry.bitmap->Lock()) {
        entry.menu->Draw(entry.menu->Bounds());
        entry.bitmap->Unlock();
    }
    const BRect bounds = entry.bitmap->Bounds();
    // A BRect includes its last pixel, so bounds from 0 to 119 are 120 pixels wide.
    DisplayServer::Default().Present(entry.serverId, static_cast<const uint8*>(entry.bitmap->Bits()),
        bounds.IntegerWidth() + 1, bounds.IntegerHeight() + 1, entry.bitmap->BytesPerRow(), nullptr, 0);
}

void MenuTracker::_OpenLevel(BMenu* menu, BRect anchor, bool below)
{
    // A refusal pushes no level, so callers check the number of levels before they select anything
    // in the new menu.
    if (fWindow == nullptr || menu == nullptr || menu->fOpen)
        return;
    DisplayServer& server = DisplayServer::Default();
    // The size is only valid after layout, and the placement below depends on it.
    menu->LayoutItems();
    const BRect size = menu->ItemsBounds();
    const float width = size.Width() + 1;
    const float height = size.Height() + 1;
    const BRect screen = server.ScreenFrame();

    float x;
    float y;
    if (below) {
        x = anchor.left;
        y = anchor.bottom + 1;
        // On a screen ending at 767, a menu 100 high under an anchor from 740 to 760 would reach
        // 860, so it goes above, from 640 to 739. With no room there either, it is aligned to the
        // bottom of the screen.
        if (y + height - 1 > screen.bottom)
            y = anchor.top - height >= screen.top ? anchor.top - height : screen.bottom - height + 1;
        if (x + width - 1 > screen.right)
            x = screen.right - width + 1;
    } else {
        // With a parent ending at 199, the submenu starts at 198 and shares two columns with it.
        // If it would leave the screen, it goes to the parent's left with the same overlap. This
        // relies on the parent being the top level.
        const BRect parent = fLevels.back()->screenFrame;
        x = parent.right + 1 - kSubmenuOverlap;
        // Raised by the space above the first item, so that this item lines up with the one that
        // opened the menu.
        y = anchor.top - kItemTop;
        if (x + width - 1 > screen.right)
            x = parent.left - width + kSubmenuOverlap;
        if (y + height - 1 > screen.bottom)
            y = screen.bottom - height + 1;
    }
    // Applied last, so that a menu larger than the screen keeps its left and top edges visible.
    x = std::max(x, screen.left);
    y = std::max(y, screen.top);

    auto level = std::make_unique<Level>();
    level->menu = menu;
    level->screenFrame = BRect(x, y, x + width - 1, y + height - 1);
    level->bitmap = std::make_unique<BBitmap>(BRect(0, 0, width - 1, height - 1), B_RGB32, true);
    // The menu becomes a child of the bitmap, so it has to start at the bitmap's origin and fill
    // it.
    menu->MoveTo(0, 0);
    menu->ResizeTo(width - 1, height - 1);
    level->bitmap->AddChild(menu);
    menu->fOpen = true;
    menu->fTracker = this;
    menu->fScreenLocation = level->screenFrame.LeftTop();

    WindowParams params;
    params.frame = level->screenFrame;
    params.title = menu->Name() != nullptr ? menu->Name() : "";
    params.kind = WindowKind::Menu;
    params.resizable = false;
    params.zoomable = false;
    params.closable = false;
    params.target = BMessenger(this);
    params.parent = fWindow->ServerWindowId();
    level->serverId = server.CreateWindow(params);
    // _Render() finds the level by its index, so it is pushed first. Drawing comes before showing,
    // so the window doesn't appear empty.
    fLevels.push_back(std::move(level));
    _Render(fLevels.size() - 1);
    server.ShowWindow(fLevels.back()->serverId);
}

void MenuTracker::_OpenSubmenu(size_t level, BMenuItem* item)
{
    BMenu* submenu = item->Submenu();
    if (submenu == nullptr || !item->IsEnabled())
        return;
    // The submenu is already open, so moving the pointer within its item doesn't close and reopen
    // it.
    if (level + 1 < fLevels.size() && fLevels[level + 1]->menu == submenu)
        return;
    // Closes a sibling's submenu and also makes this level the top one, which _OpenLevel() takes
    // as the parent.
    _CloseFrom(level + 1);
    const BRect frame = _LevelScreenFrame(level);
    const BPoint origin = frame.LeftTop() - fLevels[level]->menu->Bounds().LeftTop();
    const BRect itemScreen = item->Frame().OffsetByCopy(origin.x, origin.y);
    // Under a bar the anchor spans the bar's full height, so the menu drops from the bar's edge
    // and not from the title's.
    if (_IsBarLevel(level))
        _OpenLevel(submenu, BRect(itemScreen.left, frame.top, itemScreen.right, frame.bottom), true);
    else
        _OpenLevel(submenu, itemScreen, false);
}

void MenuTracker::_CloseFrom(size_t level)
{
    DisplayServer& server = DisplayServer::Default();
    while (fLevels.size() > level) {
        std::unique_ptr<Level> entry = std::move(fLevels.back());
        // Taken off the stack before it is torn down, so calls coming back during the teardown
        // don't find a half-closed level.
        fLevels.pop_back();
        BMenu* menu = entry->menu;
        // The flags are cleared directly, because Highlight() would report a change for a menu
        // that is going away.
        for (BMenuItem* item : menu->fItems)
            item->fSelected = false;
        if (entry->serverId != 0)
            server.DestroyWindow(entry->serverId);
        if (entry->bitmap != nullptr) {
            // The bitmap dies with the level, but the menu belongs to its item, so it is taken out
            // first.
            entry->bitmap->RemoveChild(menu);
            menu->fOpen = false;
        }
        menu->fTracker = nullptr;
        // The bar stays on screen after tracking and must be repainted without its highlighted
        // title.
        if (menu == fBar)
            menu->Invalidate();
    }
}

void MenuTracker::Close()
{
    _CloseFrom(0);
    fPressOpened = false;
    fDragged = false;
    if (fField != nullptr)
        fField->Invalidate();
}

void MenuTracker::CloseAllIn(BWindow* window)
{
    // Attach() adds each tracker to its window as a handler, so the window's handler list leads to
    // all of them. A null window does nothing.
    for (int32 i = 0; window != nullptr && i < window->CountHandlers(); i++) {
        if (MenuTracker* tracker = dynamic_cast<MenuTracker*>(window->HandlerAt(i)))
            tracker->Close();
    }
}

// #pragma mark - starting

void MenuTracker::OpenFromBar(BMenuItem* title, bool byKeyboard, bool byPress)
{
    if (fBar == nullptr || fWindow == nullptr || title == nullptr)
        return;
    // The bar's level is pushed once; a later call while tracking only switches the title.
    if (!IsTracking()) {
        auto level = std::make_unique<Level>();
        level->menu = fBar;
        fBar->fTracker = this;
        fLevels.push_back(std::move(level));
    }
    // Remembers that the opening press is still held, which decides what its release means in
    // _PointerUp().
    fPressOpened = byPress;
    fDragged = false;
    _SwitchTitle(title, byKeyboard);
}

void MenuTracker::OpenPopUp(bool byKeyboard, bool byPress)
{
    if (fField == nullptr || fWindow == nullptr || IsTracking())
        return;
    fPressOpened = byPress;
    fDragged = false;
    _OpenLevel(fRoot, _FieldBox(), true);
    // Opening can be refused, and then there is no level to select in.
    if (!IsTracking())
        return;
    // From the keyboard the selection starts at the marked item, or at the first selectable one if
    // there is none. The mouse starts with no selection.
    if (byKeyboard) {
        BMenuItem* marked = fRoot->FindMarked();
        if (IsSelectable(marked))
            _Select(0, marked);
        else
            _SelectStep(0, 1);
    }
    fField->Invalidate();
}

void MenuTracker::_SwitchTitle(BMenuItem* title, bool selectFirst)
{
    // Only the submenus go; the bar's own level stays, so tracking continues. A title that is
    // disabled or has no submenu is selected but opens nothing.
    _CloseFrom(1);
    _Select(0, title);
    if (title->Submenu() != nullptr && title->IsEnabled()) {
        _OpenSubmenu(0, title);
        if (selectFirst && fLevels.size() > 1)
            _SelectStep(1, 1);
    }
}

void MenuTracker::_StepTitle(int32 direction)
{
    if (fBar == nullptr || fLevels.empty())
        return;
    const std::vector<BMenuItem*>& titles = fBar->fItems;
    const int32 count = int32(titles.size());
    BMenuItem* current = _Selected(0);
    int32 index = 0;
    for (int32 i = 0; i < count; i++) {
        if (titles[size_t(i)] == current)
            index = i;
    }
    // From the last of three titles, Right gives (2 + 1 + 3) % 3 = 0, the first. Disabled titles
    // are passed over, and an empty bar never reaches the modulo.
    for (int32 step = 0; step < count; step++) {
        index = (index + direction + count) % count;
        if (IsSelectable(titles[size_t(index)])) {
            _SwitchTitle(titles[size_t(index)], true);
            return;
        }
    }
}

void MenuTracker::_Choose(BMenuItem* item)
{
    // The menus are gone before the item acts, so whatever Invoke() sets off finds no open level.
    // Callers must not use the item afterwards, as acting on it may have changed the menu.
    Close();
    item->Invoke();
}

// #pragma mark - input

void MenuTracker::MessageReceived(BMessage* message)
{
    switch (message->what) {
    case B_MOUSE_DOWN:
    case B_MOUSE_UP:
    case B_MOUSE_MOVED: {
        BPoint where;
        // Each menu has its own window, so only screen coordinates can be compared across levels.
        if (message->FindPoint("screen_where", &where) == B_OK)
            HandlePointer(message->what, where);
        break;
    }
    case B_KEY_DOWN: {
        const char* bytes = nullptr;
        int32 modifiers = 0;
        if (message->FindString("bytes", &bytes) != B_OK || bytes == nullptr || bytes[0] == '\0')
            break;
        message->FindInt32("modifiers", &modifiers);
        // Ctrl keys are shortcuts and not navigation; a field's pop-up ignores them.
        if ((modifiers & B_COMMAND_KEY) != 0) {
            if (fBar != nullptr)
                HandleShortcut(bytes, uint32(modifiers));
            break;
        }
        _KeyDown(bytes);
        break;
    }
    // Dropped here, so they don't reach the base class while a menu is open.
    case B_KEY_UP:
    case B_WINDOW_ACTIVATED:
    case B_MOUSE_WHEEL_CHANGED:
        break;
    default:
        BHandler::MessageReceived(message);
        break;
    }
}

void MenuTracker::HandlePointer(uint32 what, BPoint where)
{
    // _PointerMoved() subtracts one from the number of levels, so at least one must be open.
    if (!IsTracking())
        return;
    switch (what) {
    case B_MOUSE_MOVED:
        _PointerMoved(where);
        break;
    case B_MOUSE_DOWN:
        _PointerDown(where);
        break;
    case B_MOUSE_UP:
        _PointerUp(where);
        break;
    }
}

void MenuTracker::_PointerMoved(BPoint where)
{
    BMenuItem* item = nullptr;
    const int32 hit = _HitTest(where, &item);
    if (hit < 0) {
        // Off every menu: the deepest menu lets its selection go, unless it leads to an
        // open submenu.
        const size_t deepest = fLevels.size() - 1;
        BMenuItem* selected = _Selected(deepest);
        if (!_IsBarLevel(deepest) && selected != nullptr && selected->Submenu() == nullptr)
            _Select(deepest, nullptr);
        return;
    }
    const size_t level = size_t(hit);
    if (_IsBarLevel(level)) {
        // Moving onto another title switches menus without a click; staying on the selected one
        // leaves its submenus alone.
        if (item != nullptr && item != _Selected(0))
            _SwitchTitle(item, false);
        return;
    }
    // Records that the held pointer has entered a menu, so a release outside counts as giving up.
    if (fPressOpened)
        fDragged = true;
    if (!IsSelectable(item)) {
        // On a separator or disabled item only the deepest menu drops its selection; a parent
        // keeps the item that leads to the open submenu.
        if (level + 1 == fLevels.size())
            _Select(level, nullptr);
        return;
    }
    _Select(level, item);
    if (item->Submenu() != nullptr)
        _OpenSubmenu(level, item);
    else
        _CloseFrom(level + 1);
}

void MenuTracker::_PointerDown(BPoint where)
{
    BMenuItem* item = nullptr;
    const int32 hit = _HitTest(where, &item);
    // A new press ends the special meaning of the opening one.
    fPressOpened = false;
    if (hit < 0) {
        Close();
        return;
    }
    if (_IsBarLevel(size_t(hit))) {
        // Pressing the title whose menu is open closes it, and so does pressing the bar between
        // titles. A press on a menu item does nothing yet, since items are chosen on release.
        if (item == nullptr || (item == _Selected(0) && fLevels.size() > 1))
            Close();
        else
            _SwitchTitle(item, false);
    }
}

void MenuTracker::_PointerUp(BPoint where)
{
    BMenuItem* item = nullptr;
    const int32 hit = _HitTest(where, &item);
    // Read before it is cleared, because the check at the end still needs it. A plain click on a
    // title releases over the bar without a drag, so the menu stays open.
    const bool openingPress = fPressOpened;
    fPressOpened = false;
    if (hit >= 0 && !_IsBarLevel(size_t(hit)) && IsSelectable(item) && item->Submenu() == nullptr) {
        _Choose(item);
        return;
    }
    // Dragging from a title into the menus and letting go outside them gives up.
    if (openingPress && fDragged && hit < 0)
        Close();
}

void MenuTracker::_KeyDown(const char* bytes)
{
    // Longer byte sequences are characters outside ASCII and steer nothing.
    if (fLevels.empty() || bytes[1] != '\0')
        return;
    const size_t deepest = fLevels.size() - 1;
    // The lowest level that is a real menu: 1 above a bar, 0 for a pop-up. Left and Escape close
    // single levels only above it.
    const size_t firstMenu = fBar != nullptr ? 1 : 0;
    BMenuItem* selected = _Selected(deepest);
    switch (bytes[0]) {
    case B_UP_ARROW:
    case B_DOWN_ARROW:
        if (_IsBarLevel(deepest)) {
            if (selected != nullptr)
                _SwitchTitle(selected, true);
        } else {
            _SelectStep(deepest, bytes[0] == B_DOWN_ARROW ? 1 : -1);
        }
        break;
    case B_RIGHT_ARROW:
        // Right enters a submenu when the selected item has one, and otherwise moves to the next
        // title.
        if (!_IsBarLevel(deepest) && selected != nullptr && selected->Submenu() != nullptr
            && selected->IsEnabled()) {
            _OpenSubmenu(deepest, selected);
            if (fLevels.size() > deepest + 1)
                _SelectStep(deepest + 1, 1);
        } else if (fBar != nullptr) {
            _StepTitle(1);
        }
        break;
    case B_LEFT_ARROW:
        // The parent kept its selection while the submenu was open, so the keyboard goes on from
        // the same item.
        if (deepest > firstMenu)
            _CloseFrom(deepest);
        else if (fBar != nullptr)
            _StepTitle(-1);
        break;
    case B_ENTER:
    case B_SPACE:
        if (selected == nullptr)
            break;
        if (selected->Submenu() != nullptr) {
            _OpenSubmenu(deepest, selected);
            if (fLevels.size() > deepest + 1)
                _SelectStep(deepest + 1, 1);
        } else if (!_IsBarLevel(deepest) && IsSelectable(selected)) {
            _Choose(selected);
        }
        break;
    case B_ESCAPE:
        if (deepest > firstMenu)
            _CloseFrom(deepest);
        else
            Close();
        break;
    }
}

// #pragma mark - shortcuts

BMenuItem* MenuTracker::FindShortcut(BMenu* menu, char shortcut, uint32 modifiers, bool enabledOnly)
{
    // Ctrl is part of each shortcut and checked by HandleShortcut(), so only Shift and Option are
    // compared. Lock keys in the modifiers don't prevent a match.
    const uint32 relevant = B_SHIFT_KEY | B_OPTION_KEY;
    const int key = std::tolower(static_cast<unsigned char>(shortcut));
    for (BMenuItem* item : menu->fItems) {
        // Submenus are searched depth first, open or not, and the first match wins. With
        // enabledOnly a disabled submenu is skipped as a whole.
        if (item->fSubmenu != nullptr) {
            if (enabledOnly && !item->fSubmenu->IsEnabled())
                continue;
            if (BMenuItem* found = FindShortcut(item->fSubmenu, shortcut, modifiers, enabledOnly))
                return found;
            continue;
        }
        if (item->fShortcut == 0 || std::tolower(static_cast<unsigned char>(item->fShortcut)) != key)
            continue;
        if ((item->fModifiers & relevant) != (modifiers & relevant))
            continue;
        if (!enabledOnly || item->IsEnabled())
            return item;
    }
    return nullptr;
}

bool MenuTracker::HandleShortcut(const char* bytes, uint32 modifiers)
{
    if (fBar == nullptr || bytes == nullptr || bytes[0] == '\0' || bytes[1] != '\0'
        || (modifiers & B_COMMAND_KEY) == 0)
        return false;
    const char key = bytes[0];
    // Control codes and bytes outside ASCII can't be shortcuts.
    if (static_cast<unsigned char>(key) >= 0x80 || static_cast<unsigned char>(key) < 0x20)
        return false;
    if (BMenuItem* item = FindShortcut(fBar, key, modifiers, true)) {
        _Choose(item);
        return true;
    }
    // A key that belongs only to a disabled item is still reported as taken, so it isn't passed on
    // as ordinary input.
    return FindShortcut(fBar, key, modifiers, false) != nullptr;
}

// #pragma mark - changes

void MenuTracker::MenuChanged(BMenu* menu)
{
    for (size_t i = 0; i < fLevels.size(); i++) {
        Level& level = *fLevels[i];
        if (level.menu != menu)
            continue;
        if (level.bitmap == nullptr) {
            menu->Invalidate();
            return;
        }
        const BRect size = menu->ItemsBounds();
        if (size.Width() != level.bitmap->Bounds().Width()
            || size.Height() != level.bitmap->Bounds().Height()) {
            // Assigning the new bitmap destroys the old one, so the menu is moved out before and
            // added again after.
            level.bitmap->RemoveChild(menu);
            level.bitmap = std::make_unique<BBitmap>(BRect(0, 0, size.Width(), size.Height()), B_RGB32, true);
            menu->ResizeTo(size.Width(), size.Height());
            level.bitmap->AddChild(menu);
            // The top left corner stays, so the menu grows or shrinks to the right and downwards.
            level.screenFrame.right = level.screenFrame.left + size.Width();
            level.screenFrame.bottom = level.screenFrame.top + size.Height();
            DisplayServer::Default().ResizeWindow(
                level.serverId, size.IntegerWidth() + 1, size.IntegerHeight() + 1);
        }
        _Render(i);
        return;
    }
}

void MenuTracker::ItemRemoved(BMenu* menu, BMenuItem* item)
{
    for (size_t i = 0; i < fLevels.size(); i++) {
        if (fLevels[i]->menu != menu)
            continue;
        // The removed item's submenu would lose its parent entry, so it closes with everything
        // above it.
        if (i + 1 < fLevels.size() && fLevels[i + 1]->menu == item->fSubmenu)
            _CloseFrom(i + 1);
        item->fSelected = false;
        return;
    }
}

void MenuTracker::MenuDeleted(BMenu* menu)
{
    for (size_t i = 0; i < fLevels.size(); i++) {
        if (fLevels[i]->menu == menu) {
            // Without its root nothing can stay open, and Close() also resets the press state and
            // redraws the field. A deeper menu takes only itself and the levels above it along.
            if (i == 0)
                Close();
            else
                _CloseFrom(i);
            return;
        }
    }
}

} // namespace kit
