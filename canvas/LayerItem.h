// One layer's entry in the Layers menu: a submenu whose items move or delete that layer.
#pragma once

#include <Menu.h>
#include <MenuItem.h>

class LayerItem : public BMenu
{
public:
    LayerItem(const char* name, int position);
    virtual ~LayerItem();

    int num_layer;
    BMenuItem* bring_front;
    BMenuItem* bring_fw;
    BMenuItem* send_bw;
    BMenuItem* send_back;
    BMenuItem* del;

    // False for an entry refused by the layer limit: it has no items and is not counted.
    bool IsCounted() const { return fCounted; }

private:
    BMenuItem* _MakeItem(const char* label, uint32 command);

    bool fCounted;
};
