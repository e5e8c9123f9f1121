// Saving the picture as SVG from the save panel. The panel's "SVG" item names no translator:
// its format is SVG_FORMAT, which the save writes from the layers' recipes itself.
#pragma once

#include <EntryRef.h>
#include <SupportDefs.h>

class clsMainWindow;

const uint32 SVG_FORMAT = 'SVG ';

// Writes the window's picture as SVG to `name` in `directory`, in place of any file there
// only once all of it is written; tells the user in an alert when it can't.
void SaveSvg(clsMainWindow* window, const entry_ref& directory, const char* name);
