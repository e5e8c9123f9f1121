/*
 * Splits an absolute path into folder and name at its last slash, and joins them again.
 */
#include "EntryPaths.h"

namespace server {

entry_ref RefForPath(const std::string& path)
{
    std::string trimmed = path;
    while (trimmed.size() > 1 && trimmed.back() == '/')
        trimmed.pop_back();
    const size_t slash = trimmed.rfind('/');
    if (slash == std::string::npos || trimmed.size() <= 1)
        return entry_ref(trimmed, "");
    // "/a" has its slash at 0, where substr would give an empty folder.
    return entry_ref(slash == 0 ? "/" : trimmed.substr(0, slash), trimmed.substr(slash + 1));
}

std::string PathForRef(const entry_ref& ref)
{
    return ref.directory == "/" ? "/" + ref.name : ref.directory + "/" + ref.name;
}

} // namespace server
