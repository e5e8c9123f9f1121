/*
 * Builds the submenu of one layer, each command carrying the entry's address so that the window
 * can look up its slot. The shared overall_number goes up in the constructor and down in the
 * destructor, for accepted entries only.
 */
#include "LayerItem.h"

#include <Alert.h>
#include <Message.h>

#include "clsApp.h"
#include "clsMainWindow.h"

LayerItem::LayerItem(const char* name, int position)
    : BMenu(name, B_ITEMS_IN_COLUMN)
    , num_layer(0)
    , bring_front(nullptr)
    , bring_fw(nullptr)
    , send_bw(nullptr)
    , send_back(nullptr)
    , del(nullptr)
    , fCounted(false)
{
    if (overall_number > MAX_LAYERS) {
        (new BAlert(nullptr, "Maximum number of layers exceeded, delete some first!", "Ok, I'll do it!",
             nullptr, nullptr, B_WIDTH_AS_USUAL, B_INFO_ALERT))
            ->Go();
        // A refused entry keeps its item pointers null, so it must not reach Rebuild_Layers, which
        // uses them.
        return;
    }
    num_layer = position;
    overall_number++;
    fCounted = true;

    bring_front = _MakeItem("Bring to front", BRING_TO_FRONT);
    bring_fw = _MakeItem("Bring forward", BRING_FORWARD);
    send_bw = _MakeItem("Send backward", SEND_BACKWARD);
    send_back = _MakeItem("Send to back", SEND_TO_BACK);
    del = _MakeItem("Delete layer", DELETE_LAYER);

    // Position 0 can only be deleted, not moved; Rebuild_Layers enables items from slot 1 up and
    // leaves these off.
    if (position == 0) {
        bring_fw->SetEnabled(false);
        bring_front->SetEnabled(false);
        send_bw->SetEnabled(false);
        send_back->SetEnabled(false);
    }

    AddItem(bring_front);
    AddItem(bring_fw);
    AddItem(send_bw);
    AddItem(send_back);
    AddSeparatorItem();
    AddItem(del);
}

LayerItem::~LayerItem()
{
    if (fCounted)
        overall_number--;
}

BMenuItem* LayerItem::_MakeItem(const char* label, uint32 command)
{
    BMessage* message = new BMessage(command);
    message->AddPointer("sender", this);
    return new BMenuItem(label, message);
}
