/*
 * Holds a menu entry's state, sends its message when it is chosen and draws it. Changes of label,
 * enabled state or shortcut are reported through one path, to the menu the item is in or else to
 * the field its submenu hangs from. Invoking works on a copy of the message and looks for a window
 * only when the item has no valid target. An item has no view of its own: it draws through its
 * menu, background first and then its contents.
 */
#include "MenuItem.h"

#include "ControlLook.h"
#include "Menu.h"
#include "MenuField.h"

#include <AppDefs.h>
#include <InterfaceDefs.h>
#include <Message.h>
#include <Messenger.h>
#include <OS.h>
#include <Window.h>

#include <cctype>
#include <cmath>

using kit::ControlLook;

BMenuItem::BMenuItem(const char* label, BMessage* message, char shortcut, uint32 modifiers)
    : BInvoker(message, nullptr, nullptr)
    , fLabel(label != nullptr ? label : "")
{
    // The setter adds B_COMMAND_KEY. Its report of a change reaches nobody here, since the item
    // has neither a menu nor a submenu yet.
    SetShortcut(shortcut, modifiers);
}

BMenuItem::BMenuItem(BMenu* menu, BMessage* message)
    : BInvoker(message, nullptr, nullptr)
    , fSubmenu(menu)
{
    if (menu != nullptr) {
        fLabel = menu->Name() != nullptr ? menu->Name() : "";
        menu->fSuperitem = this;
        // A menu disabled before it got its item yields a disabled item, so the two flags start
        // out equal.
        fEnabled = menu->fEnabled;
    }
}

BMenuItem::~BMenuItem()
{
    // The menu is told while the item's members are still intact.
    if (fSuper != nullptr)
        fSuper->_DetachItem(this);
    if (fSubmenu != nullptr) {
        // Cleared before the delete, so that nothing run by the menu's destructor can reach this
        // dying item through it.
        fSubmenu->fSuperitem = nullptr;
        delete fSubmenu;
    }
}

void BMenuItem::_SetSuper(BMenu* super)
{
    // An item outside a menu can't be selected, so taking it out also drops its highlight.
    fSuper = super;
    if (super == nullptr)
        fSelected = false;
}

void BMenuItem::_Changed()
{
    // A field's item sits in no menu, but the field shows its label, so the field is redrawn
    // instead.
    if (fSuper != nullptr)
        fSuper->ItemsChanged();
    else if (fSubmenu != nullptr && fSubmenu->fField != nullptr)
        fSubmenu->fField->Invalidate();
}

void BMenuItem::SetLabel(const char* label)
{
    // The copy turns null into an empty label and stays valid even when the caller passes this
    // item's own Label().
    const std::string text = label != nullptr ? label : "";
    if (text == fLabel)
        return;
    fLabel = text;
    _Changed();
}

void BMenuItem::SetEnabled(bool enabled)
{
    // Passed on before the early return, so the submenu's flag is set even when the item's own
    // already matches.
    if (fSubmenu != nullptr)
        fSubmenu->fEnabled = enabled;
    if (enabled == fEnabled)
        return;
    fEnabled = enabled;
    _Changed();
}

bool BMenuItem::IsEnabled() const
{
    if (!fEnabled)
        return false;
    return fSuper == nullptr || fSuper->IsEnabled();
}

void BMenuItem::SetMarked(bool marked)
{
    if (marked == fMarked)
        return;
    // Set before the menu is told, so a nested call with the same value ends at the check above.
    fMarked = marked;
    if (fSuper != nullptr)
        fSuper->_MarkChanged(this, marked);
}

void BMenuItem::SetShortcut(char shortcut, uint32 modifiers)
{
    fShortcut = shortcut;
    // SetShortcut('S', B_SHIFT_KEY) stores Shift and Command; a shortcut of 0 drops the modifiers
    // altogether.
    fModifiers = shortcut != 0 ? (modifiers | B_COMMAND_KEY) : 0;
    _Changed();
}

char BMenuItem::Shortcut(uint32* modifiers) const
{
    if (modifiers != nullptr)
        *modifiers = fModifiers;
    return fShortcut;
}

status_t BMenuItem::Invoke(BMessage* message)
{
    if (!IsEnabled())
        return B_NOT_ALLOWED;
    // Marking comes before the search for a message, so a radio item without one is still marked,
    // although the call then returns B_BAD_VALUE.
    if (fSuper != nullptr && fSuper->IsRadioMode())
        SetMarked(true);
    if (message == nullptr)
        message = Message();
    if (message == nullptr)
        return B_BAD_VALUE;
    // The fields go into a copy, because adding them to the item's own message would pile them up
    // with each choice.
    BMessage copy(*message);
    copy.AddInt64("when", system_time());
    copy.AddPointer("source", this);
    copy.AddInt32("index", fSuper != nullptr ? fSuper->IndexOf(this) : -1);
    BMessenger target = Messenger();
    // The item's own target wins; the window is a fallback, and without either the result is
    // B_BAD_PORT_ID.
    if (!target.IsValid()) {
        BWindow* window = fSuper != nullptr ? fSuper->_OwnerWindow() : nullptr;
        if (window == nullptr)
            return B_BAD_PORT_ID;
        target = BMessenger(window);
    }
    return target.SendMessage(&copy);
}

std::string BMenuItem::_ShortcutText() const
{
    // 'n' with Shift and Command gives "Shift+Ctrl+N". "Ctrl+" needs no test, as SetShortcut()
    // adds that modifier to each shortcut.
    if (fShortcut == 0)
        return std::string();
    std::string text;
    if (fModifiers & B_SHIFT_KEY)
        text += "Shift+";
    if (fModifiers & B_OPTION_KEY)
        text += "Alt+";
    text += "Ctrl+";
    text += char(std::toupper(static_cast<unsigned char>(fShortcut)));
    return text;
}

float BMenuItem::_ShortcutWidth(const BView* view) const
{
    const std::string text = _ShortcutText();
    return text.empty() ? 0 : std::ceil(view->StringWidth(text.c_str()));
}

void BMenuItem::GetContentSize(float* width, float* height)
{
    // Text is measured in the menu's font, so an item outside a menu reports zero for both sizes.
    const BView* view = fSuper;
    if (width != nullptr)
        *width = view != nullptr ? std::ceil(view->StringWidth(fLabel.c_str())) : 0;
    if (height != nullptr)
        *height = view != nullptr ? ControlLook::LineHeight(view) : 0;
}

BPoint BMenuItem::ContentLocation() const
{
    if (fSuper == nullptr)
        return fFrame.LeftTop();
    return BPoint(fFrame.left + fSuper->fLabelX, ControlLook::CenteredBaseline(fSuper, fFrame));
}

void BMenuItem::Highlight(bool highlight)
{
    if (highlight == fSelected)
        return;
    fSelected = highlight;
    if (fSuper != nullptr)
        fSuper->ItemsChanged();
}

void BMenuItem::Draw()
{
    BMenu* menu = fSuper;
    if (menu == nullptr)
        return;
    // A disabled bar title can be selected, but it gets no highlight.
    const bool highlighted = IsSelected() && IsEnabled();
    menu->SetHighColor(
        highlighted ? ui_color(B_MENU_SELECTED_BACKGROUND_COLOR) : ui_color(B_MENU_BACKGROUND_COLOR));
    menu->FillRect(fFrame);
    DrawContent();
}

void BMenuItem::DrawContent()
{
    BMenu* menu = fSuper;
    const bool enabled = IsEnabled();
    const rgb_color text = enabled
        ? (IsSelected() ? ui_color(B_MENU_SELECTED_ITEM_TEXT_COLOR) : ui_color(B_MENU_ITEM_TEXT_COLOR))
        : ControlLook::TextDisabled();
    const BPoint location = ContentLocation();
    menu->SetHighColor(text);
    menu->DrawString(fLabel.c_str(), location);
    // In a row, as in a bar, only the label is drawn.
    if (menu->Layout() == B_ITEMS_IN_ROW)
        return;

    if (fMarked) {
        // The pen belongs to the menu, which the other items draw with too, so its size is put
        // back afterwards.
        const float savedPen = menu->PenSize();
        // In a frame from 0 to 19, midY is 9: the tick runs down from 9 to 12, then up to 5.
        const float midY = std::floor((fFrame.top + fFrame.bottom) / 2);
        menu->SetPenSize(2);
        menu->StrokeLine(BPoint(fFrame.left + 6, midY), BPoint(fFrame.left + 9, midY + 3));
        menu->StrokeLine(BPoint(fFrame.left + 9, midY + 3), BPoint(fFrame.left + 14, midY - 4));
        menu->SetPenSize(savedPen);
    }
    const std::string shortcut = _ShortcutText();
    if (!shortcut.empty()) {
        const float width = _ShortcutWidth(menu);
        // Subtracting the width makes the shortcuts end at a common right edge.
        menu->DrawString(shortcut.c_str(), BPoint(fFrame.left + menu->fShortcutRight - width, location.y));
    }
    if (fSubmenu != nullptr) {
        const BRect arrow(fFrame.right - 14, fFrame.top, fFrame.right - 4, fFrame.bottom);
        ControlLook::DrawArrow(menu, arrow, 0, text);
    }
}
