// BPopUpMenu: a menu shown on its own, as the menu of a BMenuField.
#pragma once

#include <Menu.h>

// By default a pop-up menu is in radio mode and takes its label from the marked item, so
// that the field that shows it names the current choice.
class BPopUpMenu : public BMenu
{
public:
    BPopUpMenu(const char* name, bool radioMode = true, bool labelFromMarked = true,
        menu_layout layout = B_ITEMS_IN_COLUMN);
    virtual ~BPopUpMenu();
};
