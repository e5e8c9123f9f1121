// The MIME type a file panel hands to its filter, guessed from the kind of entry and
// the name's extension (there is no type database to ask).
#pragma once

#include <string>

namespace kit {

const char* GuessMimeType(const std::string& name, bool isFolder, bool isLink);

// `name` with the extension that files of `mimeType` usually have ("x.png" becomes "x.jpg"
// for "image/jpeg"), when its own extension is one of a known type. A name with no such
// extension, or a type of no known extension, leaves the name as it is.
std::string NameForType(const std::string& name, const char* mimeType);

} // namespace kit
