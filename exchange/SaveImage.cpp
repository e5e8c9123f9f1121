// Saving the composed picture in the format chosen in the save panel.
#include <cstring>

#include <Alert.h>

#include "DrawView.h"
#include "PictureFile.h"
#include "clsMainWindow.h"

namespace {

void RunAlert(const char* text)
{
    (new BAlert(nullptr, text, "OK", nullptr, nullptr, B_WIDTH_AS_USUAL, B_INFO_ALERT))->Go();
}

} // namespace

void clsMainWindow::SaveImage(BMessage* message)
{
    const void* data = nullptr;
    ssize_t size = 0;
    if (message->FindData("translator_id", B_RAW_TYPE, &data, &size) != B_OK || size != sizeof(translator_id))
        return;
    int32 format = 0;
    if (message->FindInt32("translator_format", &format) != B_OK)
        return;
    entry_ref directory;
    if (message->FindRef("directory", &directory) != B_OK)
        return;
    const char* name = nullptr;
    if (message->FindString("name", &name) != B_OK || name == nullptr)
        return;

    PictureFile file(directory, name);
    if (file.InitCheck() != B_OK) {
        RunAlert("Could not create file.");
        return;
    }
    translator_id translator;
    std::memcpy(&translator, data, sizeof(translator));
    if (file.Write(&Drawing->image, translator, uint32(format)) != B_OK)
        RunAlert("Could not save the image.");
}
