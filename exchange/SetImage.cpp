// Background pictures: loading one from the open panel or a drop, and removing it.
#include <Alert.h>
#include <Entry.h>
#include <Path.h>
#include <TranslationUtils.h>

#include "DrawView.h"
#include "LayerItem.h"
#include "clsMainWindow.h"

void clsMainWindow::SetImage(BMessage* message)
{
    entry_ref ref;
    if (message->FindRef("refs", &ref) != B_OK)
        return;
    BEntry entry(&ref, false);
    BPath path;
    BBitmap* picture = nullptr;
    // The canvas shows the picture stretched to its image, so it is read at no more
    // than that size: a picture of any size the formats allow then loads.
    BRect shown = DrawView::ImageBounds();
    if (entry.GetPath(&path) == B_OK)
        picture = BTranslationUtils::GetBitmapFile(
            path.Path(), uint32(shown.IntegerWidth() + 1), uint32(shown.IntegerHeight() + 1));
    if (picture == nullptr) {
        (new BAlert(
             nullptr, "Could not load the image.", "OK", nullptr, nullptr, B_WIDTH_AS_USUAL, B_INFO_ALERT))
            ->Go();
        return;
    }
    Drawing->SetBackgroundImage(picture);
    Drawing->Draw();
}

void clsMainWindow::_RemoveBackgroundPicture()
{
    if (!Drawing->LockLooper()) {
        (new BAlert(
             nullptr, "Can't lock the drawing!", "Ok", nullptr, nullptr, B_WIDTH_AS_USUAL, B_INFO_ALERT))
            ->Go();
        return;
    }
    Drawing->SetBackgroundImage(nullptr);
    Drawing->UnlockLooper();
    Drawing->Draw();
    MI_del->SetEnabled(false);
    layers[0]->del->SetEnabled(false);
}
