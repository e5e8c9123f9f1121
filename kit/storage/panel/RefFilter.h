// BRefFilter: decides which entries a file panel lists.
#pragma once

#include <EntryRef.h>

#include <sys/stat.h>

class BNode;

class BRefFilter
{
public:
    virtual ~BRefFilter() = default;

    // Called in the panel window's thread for every entry of the folder shown that is not
    // hidden; true lists it. `node` is the entry opened (the target, for a link that leads
    // somewhere; it may fail InitCheck for an entry that can't be opened), `st` its
    // information, `mimeType` a type guessed from the kind of entry and its name
    // ("application/x-vnd.Be-directory" for folders, "image/png" for "*.png", ...,
    // "application/octet-stream" when nothing better is known). A folder that is filtered
    // out can't be opened from the panel.
    virtual bool Filter(const entry_ref* ref, BNode* node, struct stat* st, const char* mimeType) = 0;
};
