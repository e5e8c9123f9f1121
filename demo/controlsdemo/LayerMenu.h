// LayerMenu: a submenu that stands for one layer of the demo, as the program's layer
// entries do: its items carry the submenu itself in their "sender" field.
#pragma once

#include <Menu.h>

#include <atomic>

class BMenuItem;

class LayerMenu : public BMenu
{
public:
    explicit LayerMenu(const char* name);
    virtual ~LayerMenu();

    // How many layer menus exist, so that tests see when one is destroyed.
    static int32 LiveCount() { return sLive.load(); }

    BMenuItem* bringFront;
    BMenuItem* remove;

private:
    static std::atomic<int32> sLive;
};
