// The MIME type a file panel hands to its filter, guessed from the kind of entry and
// the name's extension (there is no type database to ask).
#pragma once

#include <string>

namespace kit {

const char* GuessMimeType(const std::string& name, bool isFolder, bool isLink);

}  // namespace kit
