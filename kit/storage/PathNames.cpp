/*
 * Does path arithmetic on strings; the working directory is the one thing asked of the system.
 * NormalizePath splits a path into parts and rebuilds it, and the parent and leaf helpers expect
 * its output. PathFromRef combines the helpers: it checks the ref's name, joins it to the
 * directory and normalises the result.
 */
#include "PathNames.h"

#include <Errors.h>

#include <string.h>
#include <unistd.h>

#include <vector>

namespace kit {

std::string NormalizePath(const std::string& path)
{
    if (path.empty())
        return std::string();
    std::string absolute = path;
    if (path[0] != '/') {
        char cwd[4096];
        if (getcwd(cwd, sizeof(cwd)) == nullptr)
            return std::string();
        absolute = std::string(cwd) + "/" + path;
    }
    std::vector<std::string> parts;
    size_t start = 0;
    // The bound includes the size itself, so the loop still ends cleanly on a path with a trailing
    // slash. For "/a/./b/../c" the parts grow to a and b, ".." drops b, and c follows, giving
    // "/a/c".
    while (start <= absolute.size()) {
        size_t slash = absolute.find('/', start);
        if (slash == std::string::npos)
            slash = absolute.size();
        std::string part = absolute.substr(start, slash - start);
        if (part == "..") {
            // At the root there is nothing to drop, so "/../x" becomes "/x".
            if (!parts.empty())
                parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        start = slash + 1;
    }
    std::string result;
    for (const std::string& part : parts)
        result += "/" + part;
    return result.empty() ? std::string("/") : result;
}

std::string ParentPath(const std::string& path)
{
    size_t slash = path.rfind('/');
    // A slash at 0 is the root itself, so the parent of "/home" is "/" and not an empty string.
    if (slash == std::string::npos || slash == 0)
        return std::string("/");
    return path.substr(0, slash);
}

std::string LeafName(const std::string& path)
{
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string JoinPath(const std::string& folder, const std::string& leaf)
{
    if (leaf.empty())
        return folder;
    // Avoids a double slash when the folder is "/" or ends in one.
    if (!folder.empty() && folder.back() == '/')
        return folder + leaf;
    return folder + "/" + leaf;
}

bool IsPlainName(const char* name)
{
    return name != nullptr && name[0] != '\0' && strchr(name, '/') == nullptr && strcmp(name, ".") != 0
        && strcmp(name, "..") != 0;
}

status_t PathFromRef(const entry_ref* ref, std::string* outPath)
{
    if (ref == nullptr || ref->directory.empty())
        return B_BAD_VALUE;
    // Must come before the plain-name check, which refuses ".".
    if (ref->name == ".") {
        *outPath = NormalizePath(ref->directory);
        return B_OK;
    }
    // Keeps the result directly inside the ref's directory: names such as "../x" or "a/b" are
    // refused, and outPath is left untouched.
    if (!IsPlainName(ref->name.c_str()))
        return B_BAD_VALUE;
    *outPath = NormalizePath(JoinPath(ref->directory, ref->name));
    return B_OK;
}

} // namespace kit
