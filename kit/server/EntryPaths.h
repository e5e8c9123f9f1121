// Between absolute paths and entry_ref, for drops: files dropped by other programs arrive as
// paths, folders chosen by drop targets go to the program as references.
#pragma once

#include <EntryRef.h>

#include <string>

namespace server {

// The reference of the entry at an absolute path: its folder and its name ("/a/b/" is b in
// /a). The root has no name and gives a reference that is not set.
entry_ref RefForPath(const std::string& path);
// The absolute path of a reference.
std::string PathForRef(const entry_ref& ref);

} // namespace server
