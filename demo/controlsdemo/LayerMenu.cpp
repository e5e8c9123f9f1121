/*
 * Builds a submenu of two commands whose messages carry a pointer to the submenu itself, and
 * counts the live submenus: the constructor raises the shared atomic counter and the destructor
 * lowers it.
 */
#include "LayerMenu.h"

#include "ControlsWindow.h"

#include <MenuItem.h>
#include <Message.h>

std::atomic<int32> LayerMenu::sLive {0};

LayerMenu::LayerMenu(const char* name)
    : BMenu(name, B_ITEMS_IN_COLUMN)
{
    sLive++;
    BMessage* front = new BMessage(ControlsWindow::kMsgLayerFront);
    front->AddPointer("sender", this);
    bringFront = new BMenuItem("Bring to front", front);
    BMessage* del = new BMessage(ControlsWindow::kMsgLayerDelete);
    del->AddPointer("sender", this);
    remove = new BMenuItem("Delete layer", del);
    AddItem(bringFront);
    AddSeparatorItem();
    AddItem(remove);
}

LayerMenu::~LayerMenu()
{
    sLive--;
}
