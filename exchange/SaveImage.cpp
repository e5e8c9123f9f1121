// Saving the composed picture in the format chosen in the save panel.
#include <cstring>

#include "InfoAlert.h"

#include "DrawView.h"
#include "PictureFile.h"
#include "SvgSave.h"
#include "clsMainWindow.h"

// Reads all the fields the save needs before touching the disk; if one is missing, it returns
// without an alert. SVG output also needs a "translator_id" field, as that check comes before the
// branch.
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

    // SVG goes to its own writer, before a PictureFile is made, as no translator takes part.
    if (uint32(format) == SVG_FORMAT) {
        SaveSvg(this, directory, name);
        return;
    }

    PictureFile file(directory, name);
    if (file.InitCheck() != B_OK) {
        RunInfoAlert("Could not create file.", "OK");
        return;
    }
    translator_id translator;
    // Copied rather than cast, since the message gives only an untyped pointer; the size check
    // above ensures exactly enough bytes.
    std::memcpy(&translator, data, sizeof(translator));
    // Passes the address of the image pointer because Write lends the bitmap to a stream and
    // stores it back there.
    if (file.Write(&Drawing->image, translator, uint32(format)) != B_OK)
        RunInfoAlert("Could not save the image.", "OK");
}
