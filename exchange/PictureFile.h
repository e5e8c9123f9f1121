// A picture file about to be written into a folder through a translator. Its contents go to a
// new file beside the target, which takes the target's name only once the translator has
// succeeded, so a failed save or drop never destroys the file it replaces.
#pragma once

#include <AtomicFile.h>
#include <Bitmap.h>
#include <Directory.h>
#include <EntryRef.h>
#include <TranslationDefs.h>

class PictureFile
{
public:
    PictureFile(const entry_ref& directory, const char* name);

    // B_OK when the folder exists, the name is a plain file name and the new file could be
    // made.
    status_t InitCheck() const;

    // Translates *image into the format `format`, by the translator named or by the one the
    // roster chooses, and puts the file in place when that succeeds. The picture is lent to
    // the translator and always taken back into *image.
    status_t Write(BBitmap** image, translator_id translator, uint32 format);
    status_t Write(BBitmap** image, uint32 format);

private:
    status_t _Write(BBitmap** image, const translator_id* translator, uint32 format);

    BDirectory fDirectory;
    BAtomicFile fFile;
};
