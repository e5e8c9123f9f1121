/*
 * Keeps an ordered list of items, works out their frames and paints them. A change to the items, a
 * mark or the enabled state ends in ItemsChanged, which lays out again and then tells the tracker
 * of an open menu or invalidates the view; Draw and ItemAtPoint rely on the frames stored by that
 * layout. Menus form a tree through two pointers, the menu's fSuperitem and the item's fSubmenu,
 * which have to be cleared together. Supermenu, _Root and IsEnabled climb this tree, while
 * FindItem goes down it.
 */
#include "Menu.h"

#include "ControlLook.h"
#include "MenuField.h"
#include "MenuItem.h"
#include "MenuTracker.h"
#include "SeparatorItem.h"

#include <Message.h>
#include <Window.h>

#include <algorithm>
#include <cmath>
#include <cstring>

using kit::ControlLook;

namespace {

// The popup's outline and bevel.
const float kBorder = 2;
const float kItemPadding = 6; // added to the line height of a column item
const float kLabelX = 20; // room for the mark left of the label
const float kRowPadding = 8; // each side of a menu bar title
const float kMinColumnWidth = 80;

} // namespace

BMenu::BMenu(const char* name, menu_layout layout)
    : BView(BRect(0, 0, kMinColumnWidth, 20), name, B_FOLLOW_LEFT | B_FOLLOW_TOP, B_WILL_DRAW)
    , fLayout(layout)
{
    _Init();
}

BMenu::BMenu(BRect frame, const char* name, uint32 resizingMode, uint32 flags, menu_layout layout)
    : BView(frame, name, resizingMode, flags)
    , fLayout(layout)
{
    _Init();
}

void BMenu::_Init()
{
    // With a transparent view color no background is painted before Draw, so Draw has to fill the
    // whole view itself.
    SetViewColor(B_TRANSPARENT_COLOR);
    SetLowColor(ui_color(B_MENU_BACKGROUND_COLOR));
    // Called during construction, this reaches BMenu's own LayoutItems and not an override in a
    // derived class.
    LayoutItems();
}

BMenu::~BMenu()
{
    // The tracker and the field hold plain pointers to this menu, so they are told first, while
    // its items still exist.
    if (fTracker != nullptr)
        fTracker->MenuDeleted(this);
    if (fField != nullptr)
        fField->_MenuDeleted(this);
    if (fSuperitem != nullptr) {
        // An item owns its submenu. Clearing the pointer keeps the item from deleting this menu a
        // second time.
        fSuperitem->fSubmenu = nullptr;
        fSuperitem = nullptr;
    }
    // The list is emptied before the first delete, so code that runs during an item's destruction
    // finds neither a half-deleted list here nor a menu to call back through fSuper.
    std::vector<BMenuItem*> items;
    items.swap(fItems);
    for (BMenuItem* item : items) {
        item->_SetSuper(nullptr);
        delete item;
    }
}

// #pragma mark - items

bool BMenu::AddItem(BMenuItem* item)
{
    return AddItem(item, CountItems());
}

bool BMenu::AddItem(BMenuItem* item, int32 index)
{
    // An index equal to CountItems() appends. When this returns false nothing was taken over and
    // the caller still owns the item.
    if (item == nullptr || item->fSuper != nullptr || index < 0 || index > CountItems())
        return false;
    // Climbs from this menu to the root. If File holds Recent, an item whose submenu is File is
    // refused in Recent, as the tree would become a loop and the climbing and searching methods
    // would not end.
    for (BMenu* menu = this; menu != nullptr; menu = menu->Supermenu()) {
        if (menu == item->fSubmenu)
            return false; // the menu would hold itself
    }
    fItems.insert(fItems.begin() + index, item);
    item->_SetSuper(this);
    // An item that arrives already marked takes the mark from the others in radio mode and may
    // change the superitem's label.
    if (item->fMarked)
        _MarkChanged(item, true);
    ItemsChanged();
    return true;
}

bool BMenu::AddItem(BMenu* submenu)
{
    return AddItem(submenu, CountItems());
}

bool BMenu::AddItem(BMenu* submenu, int32 index)
{
    if (submenu == nullptr || index < 0 || index > CountItems())
        return false;
    if (BMenuItem* previous = submenu->fSuperitem) {
        // Still shown by an item of a menu: it cannot be in two places.
        if (previous->fSuper != nullptr)
            return false;
        previous->fSubmenu = nullptr;
        submenu->fSuperitem = nullptr;
    }
    BMenuItem* item = new BMenuItem(submenu);
    if (!AddItem(item, index)) {
        // Reached when the submenu is this menu or one above it. Both pointers are cut before the
        // delete, which would otherwise take the submenu along; the caller keeps it.
        item->fSubmenu = nullptr;
        submenu->fSuperitem = nullptr;
        delete item;
        return false;
    }
    return true;
}

bool BMenu::AddSeparatorItem()
{
    return AddItem(new BSeparatorItem());
}

void BMenu::_DetachItem(BMenuItem* item)
{
    auto found = std::find(fItems.begin(), fItems.end(), item);
    if (found == fItems.end())
        return;
    // The tracker hears of the removal while the item is still in the list and still belongs to
    // this menu.
    if (fTracker != nullptr)
        fTracker->ItemRemoved(this, item);
    fItems.erase(found);
    item->_SetSuper(nullptr);
    ItemsChanged();
}

BMenuItem* BMenu::RemoveItem(int32 index)
{
    BMenuItem* item = ItemAt(index);
    if (item != nullptr)
        _DetachItem(item);
    return item;
}

bool BMenu::RemoveItem(BMenuItem* item)
{
    if (item == nullptr || item->fSuper != this)
        return false;
    _DetachItem(item);
    return true;
}

bool BMenu::RemoveItem(BMenu* submenu)
{
    const int32 index = IndexOf(submenu);
    if (index < 0)
        return false;
    BMenuItem* item = RemoveItem(index);
    // Cut on both sides before the delete, so that the submenu outlives its item and can be added
    // again.
    item->fSubmenu = nullptr;
    submenu->fSuperitem = nullptr;
    delete item;
    return true;
}

BMenuItem* BMenu::ItemAt(int32 index) const
{
    if (index < 0 || index >= CountItems())
        return nullptr;
    return fItems[size_t(index)];
}

BMenu* BMenu::SubmenuAt(int32 index) const
{
    BMenuItem* item = ItemAt(index);
    return item != nullptr ? item->Submenu() : nullptr;
}

int32 BMenu::IndexOf(BMenuItem* item) const
{
    auto found = std::find(fItems.begin(), fItems.end(), item);
    return found == fItems.end() ? -1 : int32(found - fItems.begin());
}

int32 BMenu::IndexOf(BMenu* submenu) const
{
    if (submenu == nullptr)
        return -1;
    for (size_t i = 0; i < fItems.size(); i++) {
        if (fItems[i]->fSubmenu == submenu)
            return int32(i);
    }
    return -1;
}

BMenuItem* BMenu::FindItem(const char* label) const
{
    if (label == nullptr)
        return nullptr;
    for (BMenuItem* item : fItems) {
        // An item is compared before its own submenu is searched, and that submenu before the next
        // item. Separators never match a label.
        if (dynamic_cast<BSeparatorItem*>(item) == nullptr && item->fLabel == label)
            return item;
        if (item->fSubmenu != nullptr) {
            if (BMenuItem* found = item->fSubmenu->FindItem(label))
                return found;
        }
    }
    return nullptr;
}

BMenuItem* BMenu::FindItem(uint32 command) const
{
    for (BMenuItem* item : fItems) {
        // Items without a message are passed over, but their submenus are still searched.
        if (item->Message() != nullptr && item->Message()->what == command)
            return item;
        if (item->fSubmenu != nullptr) {
            if (BMenuItem* found = item->fSubmenu->FindItem(command))
                return found;
        }
    }
    return nullptr;
}

BMenuItem* BMenu::FindMarked() const
{
    for (BMenuItem* item : fItems) {
        if (item->fMarked)
            return item;
    }
    return nullptr;
}

status_t BMenu::SetTargetForItems(BHandler* target)
{
    // A failure does not stop the loop: the remaining items still get the target, and the last
    // error is the one returned.
    status_t result = B_OK;
    for (BMenuItem* item : fItems) {
        const status_t status = item->SetTarget(target);
        if (status != B_OK)
            result = status;
    }
    return result;
}

status_t BMenu::SetTargetForItems(BMessenger messenger)
{
    status_t result = B_OK;
    for (BMenuItem* item : fItems) {
        const status_t status = item->SetTarget(messenger);
        if (status != B_OK)
            result = status;
    }
    return result;
}

// #pragma mark - state

void BMenu::SetEnabled(bool enabled)
{
    // Written before the early return, so the item that holds this menu takes the value even when
    // the menu already has it.
    if (fSuperitem != nullptr)
        fSuperitem->fEnabled = enabled;
    if (enabled == fEnabled)
        return;
    fEnabled = enabled;
    ItemsChanged();
    // The item for this menu is drawn by the menu above, which therefore needs a redraw as well.
    if (BMenu* super = Supermenu())
        super->ItemsChanged();
}

bool BMenu::IsEnabled() const
{
    if (!fEnabled)
        return false;
    const BMenu* super = Supermenu();
    return super == nullptr || super->IsEnabled();
}

void BMenu::SetRadioMode(bool on)
{
    // Showing the marked label depends on radio mode, so it is switched off too. Marks already set
    // stay as they are.
    fRadioMode = on;
    if (!on)
        fLabelFromMarked = false;
}

void BMenu::SetLabelFromMarked(bool on)
{
    fLabelFromMarked = on;
    if (on) {
        fRadioMode = true;
        // Applies the mode to a mark set earlier: other marks are cleared and the superitem takes
        // the label at once. Without a mark its label stays.
        if (BMenuItem* marked = FindMarked())
            _MarkChanged(marked, true);
    }
}

// Deals with the effects of a mark on the rest of the menu. It does not set the flag of `item`
// itself; the callers here pass an item that is already marked. The other flags are written
// directly, so one change leads to a single layout at the end.
void BMenu::_MarkChanged(BMenuItem* item, bool marked)
{
    if (marked && fRadioMode) {
        for (BMenuItem* other : fItems) {
            if (other != item && other->fMarked)
                other->fMarked = false;
        }
    }
    if (marked && fLabelFromMarked && fSuperitem != nullptr)
        fSuperitem->SetLabel(item->Label());
    ItemsChanged();
}

BMenu* BMenu::Supermenu() const
{
    return fSuperitem != nullptr ? fSuperitem->fSuper : nullptr;
}

BMenu* BMenu::_Root() const
{
    const BMenu* menu = this;
    while (BMenu* super = menu->Supermenu())
        menu = super;
    return const_cast<BMenu*>(menu);
}

// A pop-up need not be in a window itself, so the window is looked up at the root of its menu
// tree: the root's own, or that of the menu field showing it. Returns nullptr if there is neither.
BWindow* BMenu::_OwnerWindow() const
{
    BMenu* root = _Root();
    if (root->Window() != nullptr)
        return root->Window();
    if (root->fField != nullptr)
        return root->fField->Window();
    return nullptr;
}

BPoint BMenu::ScreenLocation() const
{
    if (Window() != nullptr)
        return ConvertToScreen(Bounds().LeftTop());
    return fScreenLocation;
}

BMenuItem* BMenu::ItemAtPoint(BPoint point) const
{
    for (BMenuItem* item : fItems) {
        // A separator ends the search with nullptr. Points on the border or beyond the last item
        // match no frame and give nullptr as well.
        if (item->fFrame.Contains(point))
            return dynamic_cast<BSeparatorItem*>(item) == nullptr ? item : nullptr;
    }
    return nullptr;
}

// #pragma mark - layout and drawing

void BMenu::ItemsChanged()
{
    // The layout comes first, so the tracker finds the new frames and size when it is told.
    LayoutItems();
    if (fTracker != nullptr)
        fTracker->MenuChanged(this);
    else
        Invalidate();
}

void BMenu::LayoutItems()
{
    if (fLayout == B_ITEMS_IN_ROW)
        _LayoutRow();
    else
        _LayoutColumn();
}

// Takes two passes, because the width of all items depends on the widest label and the widest
// shortcut. With a label of 100, a shortcut of 40 and no submenu, the width is 20 + 100 + (24 +
// 40) + 10 = 194 and the shortcuts end at 184.
void BMenu::_LayoutColumn()
{
    const float lineHeight = ControlLook::LineHeight(this);
    float labelWidth = 0;
    float shortcutWidth = 0;
    bool hasSubmenu = false;
    for (BMenuItem* item : fItems) {
        float width = 0;
        float height = 0;
        item->GetContentSize(&width, &height);
        labelWidth = std::max(labelWidth, width);
        shortcutWidth = std::max(shortcutWidth, item->_ShortcutWidth(this));
        hasSubmenu = hasSubmenu || item->fSubmenu != nullptr;
    }
    const float arrowRoom = hasSubmenu ? 20 : 10;
    const float shortcutRoom = shortcutWidth > 0 ? 24 + shortcutWidth : 0;
    const float itemWidth = std::max(kMinColumnWidth, kLabelX + labelWidth + shortcutRoom + arrowRoom);
    fLabelX = kLabelX;
    fShortcutRight = itemWidth - arrowRoom;

    float y = kBorder;
    for (BMenuItem* item : fItems) {
        float height = lineHeight + kItemPadding;
        if (dynamic_cast<BSeparatorItem*>(item) != nullptr)
            item->GetContentSize(nullptr, &height);
        // Both edges of a BRect belong to it, hence the -1. With items 20 high the first covers 2
        // to 21 and the next starts at 22.
        item->fFrame = BRect(kBorder, y, kBorder + itemWidth - 1, y + height - 1);
        y += height;
    }
    // An empty menu keeps the height of one item, so it still shows as a box.
    if (fItems.empty())
        y += lineHeight + kItemPadding;
    fItemsBounds = BRect(0, 0, itemWidth + 2 * kBorder - 1, y + kBorder - 1);
}

// Places the titles side by side: one 30 wide covers 2 to 47 and the next starts at 48. The height
// comes from Bounds(), so this has to run again after a resize.
void BMenu::_LayoutRow()
{
    const BRect bounds = Bounds();
    const float top = bounds.top + 1;
    // Keeps the frame from turning upside down in a view less than three pixels high.
    const float bottom = std::max(top, bounds.bottom - 1);
    float x = bounds.left + 2;
    fLabelX = kRowPadding;
    fShortcutRight = 0;
    for (BMenuItem* item : fItems) {
        float width = 0;
        item->GetContentSize(&width, nullptr);
        if (dynamic_cast<BSeparatorItem*>(item) != nullptr)
            width = 2;
        item->fFrame = BRect(x, top, x + width + 2 * kRowPadding - 1, bottom);
        x = item->fFrame.right + 1;
    }
    fItemsBounds = BRect(bounds.left, bounds.top, x + 1, bounds.bottom);
}

// Sizes follow the BRect rule of right minus left, one less than the number of pixels: a line
// height of 14 gives a row height of 20, which covers 21 pixels.
void BMenu::GetPreferredSize(float* width, float* height)
{
    LayoutItems();
    if (fLayout == B_ITEMS_IN_ROW) {
        if (width != nullptr)
            *width = fItemsBounds.Width();
        if (height != nullptr)
            *height = ControlLook::LineHeight(this) + 7 - 1;
        return;
    }
    if (width != nullptr)
        *width = fItemsBounds.Width();
    if (height != nullptr)
        *height = fItemsBounds.Height();
}

void BMenu::Draw(BRect updateRect)
{
    const BRect bounds = Bounds();
    SetHighColor(ui_color(B_MENU_BACKGROUND_COLOR));
    FillRect(bounds);
    if (fLayout == B_ITEMS_IN_ROW) {
        SetHighColor(ControlLook::Light());
        FillRect(BRect(bounds.left, bounds.top, bounds.right, bounds.top));
        SetHighColor(ControlLook::Shadow());
        FillRect(BRect(bounds.left, bounds.bottom, bounds.right, bounds.bottom));
    } else {
        ControlLook::DrawFrame(this, bounds, ControlLook::Frame());
        ControlLook::DrawBevel(this, bounds.InsetByCopy(1, 1), true);
    }
    for (BMenuItem* item : fItems) {
        if (item->fFrame.Intersects(updateRect))
            item->Draw();
    }
}
