// BMenuItem: one entry of a menu, which sends a message when chosen or opens a submenu.
#pragma once

#include <Invoker.h>
#include <Rect.h>

#include <string>

class BMenu;
class BMessage;
class BView;

namespace kit {
class MenuTracker;
}

// Ownership: an item owns its message (as an invoker) and its submenu; a menu owns the
// items added to it. Deleting an item deletes its submenu and its message.
//
// Choosing an item calls Invoke(): a disabled item (or one in a disabled menu) does nothing;
// in a menu in radio mode the item is marked first. The message copy carries "when" (int64,
// system_time()), "source" (pointer, the item) and "index" (int32, its place in its menu),
// and goes to the item's target, or, without one, to the window of the menu bar (or menu
// field) the item's menu hangs from.
//
// Shortcuts: a character (compared without case) and modifiers; B_COMMAND_KEY (Ctrl) is
// always part of them. The menu bar of a window invokes the item when that key is pressed
// with exactly those modifiers.
class BMenuItem : public BInvoker
{
public:
    BMenuItem(const char* label, BMessage* message, char shortcut = 0, uint32 modifiers = 0);
    // An item that opens `menu`; its label is the menu's name. The item takes the menu over.
    BMenuItem(BMenu* menu, BMessage* message = nullptr);
    virtual ~BMenuItem();

    virtual void SetLabel(const char* label);
    const char* Label() const { return fLabel.c_str(); }

    virtual void SetEnabled(bool enabled);
    // False when the item, or the menu it is in or one above that, is disabled.
    bool IsEnabled() const;

    // In a menu in radio mode, marking an item unmarks the others; in a menu that takes its
    // label from the marked item, the menu's superitem takes this item's label.
    virtual void SetMarked(bool marked);
    bool IsMarked() const { return fMarked; }

    virtual void SetShortcut(char shortcut, uint32 modifiers);
    char Shortcut(uint32* modifiers = nullptr) const;

    BMenu* Submenu() const { return fSubmenu; }
    BMenu* Menu() const { return fSuper; } // the menu the item is in, or nullptr
    // The item's rectangle in its menu's coordinates (valid once the menu is laid out).
    BRect Frame() const { return fFrame; }

    virtual status_t Invoke(BMessage* message = nullptr) override;

    // The width and height of the item's contents (label, mark, shortcut, arrow).
    virtual void GetContentSize(float* width, float* height);

protected:
    // Draws the item into its menu, in its frame; the menu is the drawing view.
    virtual void Draw();
    virtual void DrawContent();
    // Selects or deselects the item (the one under the pointer or the keyboard's choice)
    // and redraws it.
    virtual void Highlight(bool highlight);
    bool IsSelected() const { return fSelected; }
    BPoint ContentLocation() const;

private:
    friend class BMenu;
    friend class kit::MenuTracker;

    void _SetSuper(BMenu* super);
    void _Changed();
    float _ShortcutWidth(const BView* view) const;
    std::string _ShortcutText() const;

    std::string fLabel;
    BMenu* fSubmenu = nullptr;
    BMenu* fSuper = nullptr;
    BRect fFrame;
    char fShortcut = 0;
    uint32 fModifiers = 0;
    bool fEnabled = true;
    bool fMarked = false;
    bool fSelected = false;
};
