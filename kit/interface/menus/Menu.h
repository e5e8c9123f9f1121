// BMenu: a list of items shown in a column (a pop-up or submenu) or in a row (a menu bar).
#pragma once

#include <Messenger.h>
#include <View.h>

#include <vector>

class BMenuItem;
class BMenuField;
class BWindow;

namespace kit {
class MenuTracker;
}

enum menu_layout {
    B_ITEMS_IN_ROW = 0,
    B_ITEMS_IN_COLUMN,
    B_ITEMS_IN_MATRIX, // laid out as a column here
};

// Ownership, exactly:
//  - AddItem(BMenuItem*) takes the item over. AddItem(BMenu*) makes an item for the submenu
//    (its label is the submenu's Name()); that item owns the submenu. A submenu that is
//    still held by an item which was removed earlier is taken from that item first (the
//    removed item then holds no submenu).
//  - RemoveItem(int32 index) and RemoveItem(BMenuItem*) take the item out and give it back
//    to the caller, who then owns it, together with its submenu; nothing is deleted.
//  - RemoveItem(BMenu* submenu) takes out the item that holds the submenu and deletes that
//    item, but not the submenu: the caller owns the submenu from then on and may add it
//    again or delete it.
//  - Deleting a menu deletes its items, with their submenus and messages. Deleting a menu
//    that is still the submenu of an item detaches it from that item first, and a menu that
//    is on screen is closed first.
//
// Threads: a menu belongs to the window of its menu bar or menu field; change it only with
// that window locked (the window's own thread holds the lock while it dispatches).
// Menus open on screen are kept up to date as their items change.
class BMenu : public BView
{
public:
    BMenu(const char* name, menu_layout layout = B_ITEMS_IN_COLUMN);
    virtual ~BMenu();

    virtual void Draw(BRect updateRect) override;
    virtual void GetPreferredSize(float* width, float* height) override;

    bool AddItem(BMenuItem* item);
    bool AddItem(BMenuItem* item, int32 index);
    bool AddItem(BMenu* submenu);
    bool AddItem(BMenu* submenu, int32 index);
    bool AddSeparatorItem();

    BMenuItem* RemoveItem(int32 index);
    bool RemoveItem(BMenuItem* item);
    bool RemoveItem(BMenu* submenu);

    BMenuItem* ItemAt(int32 index) const;
    BMenu* SubmenuAt(int32 index) const;
    int32 CountItems() const { return int32(fItems.size()); }
    int32 IndexOf(BMenuItem* item) const;
    int32 IndexOf(BMenu* submenu) const;
    // The first item with this label or message code, searching submenus depth first.
    BMenuItem* FindItem(const char* label) const;
    BMenuItem* FindItem(uint32 command) const;
    // The first marked item of this menu (not of its submenus), or nullptr.
    BMenuItem* FindMarked() const;

    // Sets the target of every item of this menu (not of its submenus).
    virtual status_t SetTargetForItems(BHandler* target);
    virtual status_t SetTargetForItems(BMessenger messenger);

    virtual void SetEnabled(bool enabled);
    bool IsEnabled() const; // false also when a menu above this one is disabled

    // Radio mode: at most one item is marked; choosing an item marks it.
    virtual void SetRadioMode(bool on);
    bool IsRadioMode() const { return fRadioMode; }
    // The menu's superitem (the menu field's pop-up, the bar entry) shows the marked item's
    // label. Turning it on also turns radio mode on.
    virtual void SetLabelFromMarked(bool on);
    bool IsLabelFromMarked() const { return fLabelFromMarked; }

    BMenu* Supermenu() const;
    BMenuItem* Superitem() const { return fSuperitem; }
    menu_layout Layout() const { return fLayout; }

    // Kit extensions for the harness and the trackers: whether the menu is shown on
    // screen (a menu bar always is while its window shows it) and the screen position
    // of its top left corner while it is.
    bool IsOpen() const { return fOpen || Window() != nullptr; }
    BPoint ScreenLocation() const;
    // The item under a point of the menu's coordinates that can be selected, or nullptr.
    BMenuItem* ItemAtPoint(BPoint point) const;

protected:
    // For BMenuBar: a menu that lives in a window as a view.
    BMenu(BRect frame, const char* name, uint32 resizingMode, uint32 flags, menu_layout layout);

    // Lays the items out and returns the size the items need.
    virtual void LayoutItems();
    BRect ItemsBounds() const { return fItemsBounds; }
    // Called when the items or their labels change: lays them out again and redraws.
    virtual void ItemsChanged();

private:
    friend class BMenuItem;
    friend class BMenuField;
    friend class kit::MenuTracker;

    void _Init();
    void _LayoutColumn();
    void _LayoutRow();
    void _MarkChanged(BMenuItem* item, bool marked);
    void _DetachItem(BMenuItem* item);
    BMenu* _Root() const;
    BWindow* _OwnerWindow() const;

    std::vector<BMenuItem*> fItems;
    menu_layout fLayout;
    BMenuItem* fSuperitem = nullptr;
    BMenuField* fField = nullptr; // the menu field that shows this menu, if any
    bool fEnabled = true;
    bool fRadioMode = false;
    bool fLabelFromMarked = false;
    bool fOpen = false;
    BPoint fScreenLocation;
    kit::MenuTracker* fTracker = nullptr; // the tracker showing this menu, while open
    BRect fItemsBounds;
    // Column layout: where the label, the shortcut column and the submenu arrow go.
    float fLabelX = 0;
    float fShortcutRight = 0;
};
