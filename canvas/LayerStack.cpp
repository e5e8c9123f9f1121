// The layer stack: the window's table of entries and the canvas's table of bitmaps, moved in
// step by every operation.
#include "InfoAlert.h"

#include "DrawView.h"
#include "DrawingSession.h"
#include "LayerItem.h"
#include "clsApp.h"
#include "clsMainWindow.h"

// Closes gaps in both tables and renumbers the entries. Entry slot i goes with bitmap slot i - 1,
// since entry slot 0 stands for the background picture. At an empty pair everything above moves
// down by one and the same i is looked at again: entries A, none, C become A, C, and C gets number
// 2. A pair with only one side filled stops the work with an alert, unless it is the layer being
// drawn.
void clsMainWindow::compact_layers()
{
    BBitmap* inProgress = fSession != nullptr ? fSession->Bitmap() : nullptr;
    int i = 1;
    while (i <= MAX_LAYERS) {
        if (layers[i] != nullptr) {
            if (Drawing->layers[i - 1] == nullptr) {
                RunInfoAlert("Inconsistency between layer menu and bitmap!");
                return;
            }
            layers[i]->num_layer = i;
            i++;
            continue;
        }
        if (Drawing->layers[i - 1] != nullptr) {
            // The layer being drawn has no entry until its curve is done; it is the top.
            if (Drawing->layers[i - 1] == inProgress)
                return;
            RunInfoAlert("Inconsistency between bitmap and layer menu!");
            return;
        }
        // This stays false once only empty slots are left above, which ends the loop; otherwise an
        // empty i would be tried again for ever.
        bool moved = false;
        for (int slot = i; slot < MAX_LAYERS; slot++) {
            if (layers[slot + 1] != nullptr || Drawing->layers[slot] != nullptr)
                moved = true;
            layers[slot] = layers[slot + 1];
            Drawing->layers[slot - 1] = Drawing->layers[slot];
        }
        layers[MAX_LAYERS] = nullptr;
        Drawing->layers[MAX_LAYERS - 1] = nullptr;
        if (!moved)
            return;
    }
}

// Moves the entry to the highest filled slot and those above it down by one: with A, B, C, D,
// raising B gives A, C, D, B. It counts on the entries lying without gaps from slot 1. A layer
// still being drawn has no entry, so it is not counted and its bitmap stays on top.
void clsMainWindow::Bring_to_front(LayerItem* to_be_first)
{
    int found = 0;
    int present = 0;
    for (int slot = 1; slot <= MAX_LAYERS; slot++) {
        if (layers[slot] == to_be_first)
            found = slot;
        if (layers[slot] != nullptr)
            present++;
    }
    // A null argument would match an empty slot in the search, so it is ruled out here.
    if (found != 0 && to_be_first != nullptr) {
        BBitmap* bitmap = Drawing->layers[found - 1];
        for (int slot = found; slot < present; slot++) {
            layers[slot] = layers[slot + 1];
            Drawing->layers[slot - 1] = Drawing->layers[slot];
        }
        layers[present] = to_be_first;
        Drawing->layers[present - 1] = bitmap;
        compact_layers();
        Drawing->Draw();
    }
    Rebuild_Layers();
}

void clsMainWindow::Send_to_back(LayerItem* to_be_last)
{
    for (int slot = 1; slot <= MAX_LAYERS && to_be_last != nullptr; slot++) {
        if (layers[slot] != to_be_last)
            continue;
        // Swapping neighbours downwards keeps the others in order: sending C back turns A, B, C
        // into A, C, B and then C, A, B.
        for (int i = slot; i > 1; i--)
            Swap_layers(i - 1, i);
        break;
    }
    compact_layers();
    Rebuild_Layers();
}

void clsMainWindow::Swap_layers(int no_a, int no_b)
{
    // Slot 0 has no bitmap in the canvas's table and would index it at -1.
    if (no_a == no_b || no_a < 1 || no_a > MAX_LAYERS || no_b < 1 || no_b > MAX_LAYERS)
        return;
    // The layer being drawn keeps its place on top until its curve is done.
    BBitmap* inProgress = fSession != nullptr ? fSession->Bitmap() : nullptr;
    if (inProgress != nullptr
        && (Drawing->layers[no_a - 1] == inProgress || Drawing->layers[no_b - 1] == inProgress))
        return;
    std::swap(layers[no_a], layers[no_b]);
    std::swap(Drawing->layers[no_a - 1], Drawing->layers[no_b - 1]);
    Rebuild_Layers();
}

void clsMainWindow::Swap_layers(LayerItem* a, LayerItem* b)
{
    if (a == b || a == nullptr || b == nullptr)
        return;
    int slotA = 0;
    int slotB = 0;
    for (int slot = 1; slot <= MAX_LAYERS && (slotA == 0 || slotB == 0); slot++) {
        if (layers[slot] == a)
            slotA = slot;
        else if (layers[slot] == b)
            slotB = slot;
    }
    if (slotA != 0 && slotB != 0)
        Swap_layers(slotA, slotB);
}

void clsMainWindow::Rebuild_Layers()
{
    if (!Lock()) {
        RunInfoAlert("Couldn't lock the window!", "So use a heavier hammer!");
        return;
    }
    // Each removal shifts the later items up, so the next layer's entry is again at index 2; the
    // two items before it are left alone.
    for (int slot = 1; slot <= MAX_LAYERS; slot++) {
        // Removing by submenu frees the item that carried the entry and keeps the entry.
        if (layers[slot] != nullptr)
            M_layers->RemoveItem(M_layers->SubmenuAt(2));
    }
    int top = 0;
    for (int slot = 1; slot <= MAX_LAYERS; slot++) {
        LayerItem* entry = layers[slot];
        if (entry == nullptr)
            continue;
        M_layers->AddItem(entry);
        entry->bring_fw->SetEnabled(true);
        entry->bring_front->SetEnabled(true);
        entry->send_bw->SetEnabled(true);
        entry->send_back->SetEnabled(true);
        top = slot;
    }
    // The top layer must not go up: Swap_layers checks only the range and would move it into an
    // empty slot, leaving a gap.
    if (top != 0) {
        layers[top]->bring_fw->SetEnabled(false);
        layers[top]->bring_front->SetEnabled(false);
    }
    if (layers[1] != nullptr) {
        layers[1]->send_bw->SetEnabled(false);
        layers[1]->send_back->SetEnabled(false);
    }
    Unlock();
}

void clsMainWindow::_HandleMoveCommand(BMessage* message)
{
    if (!Lock()) {
        RunInfoAlert("Couldn't lock the window or the image!");
        return;
    }
    if (!Drawing->LockLooper()) {
        Unlock();
        RunInfoAlert("Couldn't lock the window or the image!");
        return;
    }
    void* pointer = nullptr;
    if (message->FindPointer("sender", &pointer) == B_OK) {
        LayerItem* sender = static_cast<LayerItem*>(pointer);
        switch (message->what) {
        case BRING_TO_FRONT:
            Bring_to_front(sender);
            break;
        case SEND_TO_BACK:
            Send_to_back(sender);
            break;
        case BRING_FORWARD:
        case SEND_BACKWARD:
            // The sender is only a number to look for; an entry that is gone matches no slot.
            for (int slot = 1; slot <= MAX_LAYERS; slot++) {
                if (layers[slot] == sender) {
                    Swap_layers(sender->num_layer,
                        message->what == BRING_FORWARD ? sender->num_layer + 1 : sender->num_layer - 1);
                    break;
                }
            }
            break;
        }
    }
    Unlock();
    Drawing->UnlockLooper();
    // Send_to_back and Swap_layers change only the tables and the menu, so the canvas is
    // recomposed here.
    Drawing->Draw();
}

// Deletes a layer or, for slot 0, removes the background picture. The canvas's table is closed up
// right after the bitmap is deleted and before Draw, which would otherwise draw from a deleted
// bitmap; Draw also forgets that bitmap's recipe. The entry then leaves the menu and the window's
// table in the same way.
void clsMainWindow::_HandleDeleteLayer(BMessage* message)
{
    if (!LockLooper()) {
        RunInfoAlert("Can't lock main window!");
        return;
    }
    void* pointer = nullptr;
    int found = -1;
    if (message->FindPointer("sender", &pointer) == B_OK) {
        for (int slot = 0; slot <= MAX_LAYERS; slot++) {
            if (layers[slot] != nullptr && layers[slot] == pointer) {
                found = slot;
                break;
            }
        }
    }
    if (found < 0) {
        UnlockLooper();
        return;
    }
    if (found == 0) {
        _RemoveBackgroundPicture();
    } else if (!Drawing->LockLooper()) {
        RunInfoAlert("Can't lock 'Drawing' window element or the window itself!");
    } else {
        int i = found;
        if (Drawing->layers[i - 1] != nullptr) {
            delete Drawing->layers[i - 1];
            for (int index = i - 1; index < MAX_LAYERS - 1; index++)
                Drawing->layers[index] = Drawing->layers[index + 1];
            Drawing->layers[MAX_LAYERS - 1] = nullptr;
            Drawing->Draw();
        }
        LayerItem* entry = layers[i];
        // Removing by submenu does not delete the entry, so that is done separately, once the menu
        // no longer holds it.
        M_layers->RemoveItem(entry);
        delete entry;
        for (int slot = i; slot < MAX_LAYERS; slot++)
            layers[slot] = layers[slot + 1];
        layers[MAX_LAYERS] = nullptr;
        Drawing->UnlockLooper();
    }
    UnlockLooper();
    // Another entry may now be the top or the bottom one, so the menu's enabled items are set
    // again.
    Rebuild_Layers();
    Drawing->Draw();
}
