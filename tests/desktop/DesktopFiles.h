// What the desktop tests share: the files of the build tree, temporary folders, and the
// resource table of an executable as a plain list.
#pragma once

#include <SupportDefs.h>

#include <set>
#include <string>
#include <vector>

namespace desktop {

struct Resource
{
    type_code type;
    int32 id;
    std::string name;
    std::vector<uint8> data;
    bool operator==(const Resource&) const = default;
};

std::string BuildPath(const std::string& relative);
std::string SourcePath(const std::string& relative);
std::string ReadFile(const std::string& path);
// A new empty folder under the system's temporary folder.
std::string MakeTempFolder();
void RemoveTree(const std::string& path);
// Every regular file and symbolic link under `root`, as paths relative to it.
std::set<std::string> FilesUnder(const std::string& root);
// The resources of an executable or a bare table, in table order; `status` gets the result
// of reading it.
std::vector<Resource> ResourcesOf(const std::string& path, status_t* status);
// The files an install puts under `prefix` (no leading slash), given relative to the root.
std::set<std::string> InstalledFiles(const std::string& prefix);

} // namespace desktop
