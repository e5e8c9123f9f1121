/*
 * Draws an etched line, a shadow stroke with a light one beside it, as a menu item that is
 * disabled at construction and stays so.
 */
#include "SeparatorItem.h"

#include "ControlLook.h"
#include "Menu.h"

#include <cmath>

using kit::ControlLook;

BSeparatorItem::BSeparatorItem()
    : BMenuItem("", nullptr)
{
    // The base version is named because this class's own SetEnabled ignores its argument and would
    // change nothing.
    BMenuItem::SetEnabled(false);
}

BSeparatorItem::~BSeparatorItem() = default;

void BSeparatorItem::SetEnabled(bool enabled) { }

void BSeparatorItem::GetContentSize(float* width, float* height)
{
    if (width != nullptr)
        *width = 0;
    if (height != nullptr)
        *height = 9;
}

void BSeparatorItem::Draw()
{
    BMenu* menu = Menu();
    if (menu == nullptr)
        return;
    const BRect frame = Frame();
    menu->SetHighColor(ui_color(B_MENU_BACKGROUND_COLOR));
    menu->FillRect(frame);
    // Rounding down keeps the strokes on whole pixels: a frame from 20 to 29 has its middle at
    // 24.5, so shadow goes at 24 and light at 25.
    const float y = std::floor((frame.top + frame.bottom) / 2);
    if (menu->Layout() == B_ITEMS_IN_ROW) {
        const float x = std::floor((frame.left + frame.right) / 2);
        menu->SetHighColor(ControlLook::Shadow());
        menu->FillRect(BRect(x, frame.top + 2, x, frame.bottom - 2));
        menu->SetHighColor(ControlLook::Light());
        menu->FillRect(BRect(x + 1, frame.top + 2, x + 1, frame.bottom - 2));
        return;
    }
    menu->SetHighColor(ControlLook::Shadow());
    menu->FillRect(BRect(frame.left + 4, y, frame.right - 4, y));
    menu->SetHighColor(ControlLook::Light());
    menu->FillRect(BRect(frame.left + 4, y + 1, frame.right - 4, y + 1));
}
